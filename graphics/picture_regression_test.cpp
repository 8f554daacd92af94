// Pictures drawn by velda-cli against expected PNG files, with a small tolerance for font
// rendering. Run with VELDA_REGENERATE_IMAGES=1 to rewrite the expected files on purpose.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/parameter_file.h"
#include "core/solver/results_file.h"
#include "core/solver/solve_driver.h"
#include "graphics/png_test_reader.h"

namespace velda {
namespace {

namespace fs = std::filesystem;

struct ImageCase {
    const char* name;
    const char* model;  ///< in examples/
    const char* options;
};

class PictureRegression : public testing::TestWithParam<ImageCase> {
protected:
    static void SetUpTestSuite()
    {
        s_dir = fs::temp_directory_path() / ("velda_picture_regression_" + std::to_string(getpid()));
        fs::create_directories(s_dir);
        for (const char* model : {"floor_junction", "balcony"}) {
            const fs::path path = s_dir / (std::string(model) + ".vdt");
            fs::copy_file(fs::path(VELDA_SOURCE_DIR) / "examples" / (std::string(model) + ".vdt"), path,
                          fs::copy_options::overwrite_existing);
            // Solve once, as the program would, and leave the results file beside the model.
            ParameterSet params;
            ModelStore store(params.capacities);
            NullMessageSink sink;
            ASSERT_TRUE(readModelFile(store, params, path.string(), false, sink));
            store.documentPath = path.string();
            CalculationOptions options;
            options.useStoredSolution = false;
            ASSERT_TRUE(runCalculation(store, nullptr, nullptr, options).succeeded());
            ASSERT_TRUE(writeResultsFile(store, path.string(), sink));
        }
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    static fs::path s_dir;
};

fs::path PictureRegression::s_dir;

TEST_P(PictureRegression, MatchesTheExpectedImage)
{
    const ImageCase& c = GetParam();
    const fs::path out = s_dir / (std::string(c.name) + ".png");
    const std::string command = std::string("\"") + VELDA_PROGRAM_DIR + "/velda-cli\" picture \"" +
                                (s_dir / (std::string(c.model) + ".vdt")).string() + "\" -o \"" + out.string() + "\" " +
                                c.options;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path expected = fs::path(VELDA_SOURCE_DIR) / "graphics" / "testdata" / (std::string(c.name) + ".png");
    if (std::getenv("VELDA_REGENERATE_IMAGES")) {
        fs::copy_file(out, expected, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "regenerated " << expected;
    }
    testing_png::RgbImage got, want;
    ASSERT_TRUE(testing_png::readPng(out.string(), got));
    ASSERT_TRUE(testing_png::readPng(expected.string(), want)) << "no expected image " << expected
                                                               << "; run with VELDA_REGENERATE_IMAGES=1";
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // Text may be rendered a little differently by another font; the drawing itself may not.
    size_t differing = 0;
    for (size_t i = 0; i < got.rgb.size(); i += 3) {
        int d = 0;
        for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(int(got.rgb[i + size_t(ch)]) - int(want.rgb[i + size_t(ch)])));
        differing += d > 48;
    }
    const size_t pixels = size_t(got.width) * size_t(got.height);
    EXPECT_LE(differing, pixels / 200) << differing << " of " << pixels << " pixels differ; compare " << out << " with "
                                       << expected;
}

INSTANTIATE_TEST_SUITE_P(
    Images, PictureRegression,
    testing::Values(
        ImageCase{"junction_bands", "floor_junction", "--projection 3 --fill temperatures --isotherms --size 480x400 --font-size 8"},
        ImageCase{"junction_patterns", "floor_junction", "--projection 3 --fill patterns --flux-lines --size 480x400 --font-size 8"},
        ImageCase{"junction_heat_flows", "floor_junction", "--projection 3 --fill fluxes --flux-lines --raster --size 480x400 --font-size 8"},
        ImageCase{"junction_perspective", "floor_junction", "--fill temperatures --isotherms --size 480x400 --font-size 8"},
        ImageCase{"balcony_materials", "balcony", "--size 480x400 --font-size 8"},
        ImageCase{"balcony_boundary", "balcony", "--fill boundary --azimuth 210 --altitude 20 --size 480x400 --font-size 8"},
        ImageCase{"balcony_temperatures", "balcony", "--fill temperatures --isotherms --size 480x400 --font-size 8"},
        ImageCase{"balcony_isofluxes", "balcony", "--fill fluxes --flux-lines --azimuth 120 --size 480x400 --font-size 8"},
        ImageCase{"balcony_cut_section", "balcony", "--projection 3 --cut 0,25,3,12,0,24 --fill temperatures --isotherms --size 480x400 --font-size 8"}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* options;
    int exitCode;
};

class PictureRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PictureRefusal, ExitsWithTheCode)
{
    const fs::path dir = fs::temp_directory_path() / ("velda_picture_refusal_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // A model without a results file beside it: no temperature field.
    const fs::path model = dir / "junction.vdt";
    fs::copy_file(fs::path(VELDA_SOURCE_DIR) / "examples" / "floor_junction.vdt", model, fs::copy_options::overwrite_existing);
    const fs::path out = dir / "out.png";
    const std::string command = std::string("\"") + VELDA_PROGRAM_DIR + "/velda-cli\" picture \"" + model.string() +
                                "\" -o \"" + out.string() + "\" " + GetParam().options + " 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitCode) << command;
    EXPECT_EQ(fs::exists(out), GetParam().exitCode == 0);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Options, PictureRefusal,
                         testing::Values(RefusalCase{"--size 40x30", 0}, RefusalCase{"--fill temperatures", 1},
                                         RefusalCase{"--isotherms", 1}, RefusalCase{"--fill patterns", 1},
                                         RefusalCase{"--projection 3 --fill boundary", 1},
                                         RefusalCase{"--cut 0,0,0,1,0,1", 1}, RefusalCase{"--size 0x10", 2},
                                         RefusalCase{"--fill wood", 2}, RefusalCase{"--projection 7", 2},
                                         RefusalCase{"--size 1000000x1000000", 1}));

}  // namespace
}  // namespace velda

// Pictures drawn by velda-cli against expected PNG files, with a small tolerance for the legend's
// font rendering and almost none for the drawing. The pictures are kept in the build tree
// (picture_regression/), with NAME.diff.png beside a picture that failed. Run with
// VELDA_REGENERATE_IMAGES=1 to rewrite the expected files on purpose.
#include <gtest/gtest.h>

#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/parameter_file.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/results_file.h"
#include "core/solver/solve_driver.h"
#include "graphics/picture.h"
#include "graphics/png_test_reader.h"

namespace velda {
namespace {

namespace fs = std::filesystem;

struct ImageCase {
    const char* name;
    const char* model;  ///< in examples/
    const char* options;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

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
            ASSERT_TRUE(readModelFile(store, params, path.string(), false));
            store.documentPath = path.string();
            CalculationOptions options;
            options.useStoredSolution = false;
            ASSERT_TRUE(test::cappedCalculation(store, options).succeeded());
            ASSERT_TRUE(writeResultsFile(store, path.string()));
        }
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    static fs::path s_dir;
};

fs::path PictureRegression::s_dir;

/// Where the pictures drawn by the tests are kept, in the build tree.
fs::path outputDir()
{
    const fs::path dir(VELDA_PICTURE_OUTPUT_DIR);
    fs::create_directories(dir);
    return dir;
}

/// Pixels that differ clearly (by more than 48 in a channel) inside and outside the legend.
struct ImageDifference {
    size_t drawing = 0, legend = 0;
    size_t drawingPixels = 0, legendPixels = 0;
    testing_png::RgbImage diff;  ///< the expected image faded, differing pixels red
};

/// Legend text may be rendered a little differently by another font, so the legend may differ in
/// up to 1/200 of the picture's pixels; the drawing is our own rasteriser's and must match but for
/// a few pixels (a heat-flow line alone is hundreds).
bool acceptable(const ImageDifference& d)
{
    return d.drawing <= 8 && d.legend <= (d.drawingPixels + d.legendPixels) / 200;
}

ImageDifference compareImages(const testing_png::RgbImage& got, const testing_png::RgbImage& want)
{
    PixelRect view, legend;
    layoutPicture(want.width, want.height, true, view, legend);
    ImageDifference d;
    d.diff = want;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const size_t i = 3 * (size_t(y) * size_t(want.width) + size_t(x));
            int delta = 0;
            for (int ch = 0; ch < 3; ++ch)
                delta = std::max(delta, std::abs(int(got.rgb[i + size_t(ch)]) - int(want.rgb[i + size_t(ch)])));
            const bool inLegend = x >= legend.left && x < legend.right && y >= legend.top && y < legend.bottom;
            (inLegend ? d.legendPixels : d.drawingPixels)++;
            if (delta > 48) (inLegend ? d.legend : d.drawing)++;
            for (int ch = 0; ch < 3; ++ch) {
                unsigned char& v = d.diff.rgb[i + size_t(ch)];
                v = delta > 48 ? (ch == 0 ? 255 : 0) : static_cast<unsigned char>(255 - (255 - v) / 4);
            }
        }
    return d;
}

/// Draws a picture with velda-cli into the output folder; its path.
fs::path drawPicture(const fs::path& models, const ImageCase& c, const std::string& name)
{
    const fs::path out = outputDir() / (name + ".png");
    fs::remove(out);
    const std::string command = std::string("\"") + VELDA_PROGRAM_DIR + "/velda-cli\" picture \"" +
                                (models / (std::string(c.model) + ".vdt")).string() + "\" -o \"" + out.string() +
                                "\" " + c.options;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

fs::path expectedImage(const char* name)
{
    return fs::path(VELDA_SOURCE_DIR) / "graphics" / "testdata" / (std::string(name) + ".png");
}

/// The pictures and their options; the expected images are graphics/testdata/NAME.png.
const ImageCase kImages[] = {
    ImageCase{"junction_bands", "floor_junction",
              "--projection 3 --fill temperatures --isotherms --size 480x400 --font-size 8"},
    ImageCase{"junction_patterns", "floor_junction",
              "--projection 3 --fill patterns --flux-lines --size 480x400 --font-size 8"},
    ImageCase{"junction_heat_flows", "floor_junction",
              "--projection 3 --fill fluxes --flux-lines --raster --size 480x400 --font-size 8"},
    ImageCase{"junction_perspective", "floor_junction", "--fill temperatures --isotherms --size 480x400 --font-size 8"},
    ImageCase{"balcony_materials", "balcony", "--size 480x400 --font-size 8"},
    ImageCase{"balcony_boundary", "balcony",
              "--fill boundary --azimuth 210 --altitude 20 --size 480x400 --font-size 8"},
    ImageCase{"balcony_temperatures", "balcony", "--fill temperatures --isotherms --size 480x400 --font-size 8"},
    ImageCase{"balcony_isofluxes", "balcony", "--fill fluxes --flux-lines --azimuth 120 --size 480x400 --font-size 8"},
    ImageCase{"balcony_cut_section", "balcony",
              "--projection 3 --cut 0,25,3,12,0,24 --fill temperatures --isotherms --size 480x400 --font-size 8"},
};

fs::path diffImage(const std::string& name) { return outputDir() / (name + ".diff.png"); }

/// Compares a drawn picture with its expected image; on a failure it writes the diff image
/// beside the picture and says what differs. Empty when the picture passes.
std::string problemsAgainst(const fs::path& out, const fs::path& expected, const std::string& name)
{
    fs::remove(diffImage(name));
    testing_png::RgbImage got, want;
    if (!testing_png::readPng(out.string(), got)) return "cannot read " + out.string();
    if (!testing_png::readPng(expected.string(), want))
        return "no expected image " + expected.string() + "; run with VELDA_REGENERATE_IMAGES=1";
    if (got.width != want.width || got.height != want.height) return "the picture has another size";
    const ImageDifference d = compareImages(got, want);
    if (acceptable(d)) return {};
    testing_png::writePng(diffImage(name).string(), d.diff);
    return std::to_string(d.drawing) + " of " + std::to_string(d.drawingPixels) + " pixels of the drawing and " +
           std::to_string(d.legend) + " of " + std::to_string(d.legendPixels) + " of the legend differ; compare " +
           out.string() + " with " + expected.string() + ", differences in red in " + diffImage(name).string();
}

TEST_P(PictureRegression, MatchesTheExpectedImage)
{
    const ImageCase& c = GetParam();
    const fs::path out = drawPicture(s_dir, c, c.name);
    const fs::path expected = expectedImage(c.name);
    if (std::getenv("VELDA_REGENERATE_IMAGES")) {
        fs::copy_file(out, expected, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "regenerated " << expected;
    }
    const std::string problems = problemsAgainst(out, expected, c.name);
    EXPECT_TRUE(problems.empty()) << problems;
}

// The comparison notices missing heat-flow lines: each picture with --flux-lines, drawn without
// them, fails against its reference, and the diff image shows where the lines are missing.
TEST_F(PictureRegression, APictureWithoutItsHeatFlowLinesFails)
{
    int cases = 0;
    for (ImageCase c : kImages) {
        std::string options = c.options;
        const size_t at = options.find(" --flux-lines");
        if (at == std::string::npos) continue;
        options.erase(at, 13);
        c.options = options.c_str();
        ++cases;
        const std::string name = std::string(c.name) + "_without_flux_lines";
        const fs::path out = drawPicture(s_dir, c, name);
        const std::string problems = problemsAgainst(out, expectedImage(c.name), name);
        EXPECT_NE(problems.find("pixels of the drawing and 0 of"), std::string::npos) << c.name << ": " << problems;
        testing_png::RgbImage diff;
        ASSERT_TRUE(testing_png::readPng(diffImage(name).string(), diff)) << name;
        size_t red = 0;
        for (size_t i = 0; i < diff.rgb.size(); i += 3) red += diff.rgb[i] == 255 && diff.rgb[i + 1] == 0;
        EXPECT_GT(red, 100u) << name;  // a missing line is hundreds of pixels
        fs::remove(out);
        fs::remove(diffImage(name));
    }
    EXPECT_GE(cases, 2);
}

INSTANTIATE_TEST_SUITE_P(Images, PictureRegression, testing::ValuesIn(kImages),
                         [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* options;
    int exitCode;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << '"' << c.options << "\" exits " << c.exitCode; }

class PictureRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PictureRefusal, ExitsWithTheCode)
{
    const fs::path dir = fs::temp_directory_path() / ("velda_picture_refusal_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // A model without a results file beside it: no temperature field.
    const fs::path model = dir / "junction.vdt";
    fs::copy_file(fs::path(VELDA_SOURCE_DIR) / "examples" / "floor_junction.vdt", model,
                  fs::copy_options::overwrite_existing);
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

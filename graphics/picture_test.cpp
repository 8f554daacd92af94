/*
 * Draws small hand-made models into a pixel surface and checks the result by counting pixels of
 * exact colours, which tolerates small shifts of lines. The picture tests build the model, then
 * the face list, set up settings and target, lay out the picture, draw and count. The last test
 * exports to files instead and checks names, formats and the refusal of a huge bitmap.
 */
#include "graphics/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "graphics/bitmap_export.h"
#include "graphics/face_list.h"
#include "graphics/image_files.h"
#include "graphics/picture_fixture.h"
#include "graphics/pixel_surface.h"
#include "graphics/section_view.h"
#include "graphics/stream_function.h"
#include "graphics/view_state.h"

namespace velda {
namespace {

using namespace testing_models;

struct Drawn {
    std::map<Colour, int> colours;
};

// Counts the whole surface, legend and untouched background included, so the tests mostly use
// lower bounds. Blended text pixels count under their own mixed colours.
Drawn countColours(const PixelSurface& s)
{
    Drawn d;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) ++d.colours[s.pixel(x, y)];
    return d;
}

// Does nothing unless VELDA_PICTURE_DUMP names a folder; the picture then goes there, for example
// as corner_materials.png, to be looked at by eye.
void maybeSave(const PixelSurface& s, const char* name)
{
    if (const char* dir = std::getenv("VELDA_PICTURE_DUMP"))
        writePng24(std::string(dir) + "/" + name + ".png", captureSurface(s));
}

TEST(Picture, SectionOfA2DCornerWithMaterials)
{
    ModelStore store;
    makeCorner2D(store);
    FaceList faces;
    ASSERT_TRUE(faces.build(store));
    const ColourScale scale = testScale();
    SectionView section;
    PictureSettings settings;
    section.setProjection(Projection::SectionZmax, settings.fill, store);
    ViewCamera camera;
    PixelSurface surface(200, 170);
    PictureTarget target{surface, {}, {}, 8};
    // The view and legend rectangles start out empty and are filled in here, so this must come
    // before drawing.
    layoutPicture(200, 170, true, target.view, target.legend);
    drawPicture(PictureSources{store, faces, scale}, settings, section, camera, target);
    maybeSave(surface, "corner_materials");
    Drawn d = countColours(surface);
    EXPECT_GT(d.colours.at(store.colours[2].crgb), 1000);
    EXPECT_GT(d.colours.at(store.colours[3].crgb), 300);
    EXPECT_GT(d.colours.at(kBlack), 100);                    // object lines
    EXPECT_EQ(d.colours.count(store.colours[10].crgb), 0u);  // environments stay unfilled
}

TEST(Picture, SectionWithTemperatureBandsIsothermsAndHeatFlowLines)
{
    ModelStore store;
    makeCorner2D(store);
    FaceList faces;
    ASSERT_TRUE(faces.build(store));
    const ColourScale scale = testScale();
    // Heat-flow values belong to two-dimensional models; the corner qualifies with its single cell
    // along Z.
    StreamFunction stream(store);
    SectionView section;
    PictureSettings settings;
    settings.fill = FillMode::Temperatures;
    settings.isotherms = true;
    settings.fluxLines = true;
    store.ranges.qin1 = 0.5f;
    store.ranges.qin2 = 2.5f;
    // The fill mode is passed in, so settings.fill has to be set before this.
    section.setProjection(Projection::SectionZmax, settings.fill, store);
    ViewCamera camera;
    PixelSurface surface(400, 340);
    PictureTarget target{surface, {}, {}, 8};
    layoutPicture(400, 340, true, target.view, target.legend);
    drawPicture(PictureSources{store, faces, scale, nullptr, &stream}, settings, section, camera, target);
    maybeSave(surface, "corner_bands");
    Drawn d = countColours(surface);
    // Checked before the lookups below, because operator[] adds a missing colour with a count of 0
    // and would raise the size.
    EXPECT_GT(d.colours.size(), 10u);
    EXPECT_GT(d.colours[store.lineStyles.colour[LineStyleSet::Isotherm1]], 50);
    EXPECT_GT(d.colours[store.lineStyles.colour[LineStyleSet::Flux1]], 20);
    EXPECT_EQ(store.ranges.qin1, 0.5f);  // the flux exchange is undone
}

TEST(Picture, PerspectiveOfBlocks)
{
    ModelStore store;
    makeBlocks3D(store);
    FaceList faces;
    ASSERT_TRUE(faces.build(store));
    const ColourScale scale = testScale();
    for (FillMode mode : {FillMode::Materials, FillMode::Temperatures, FillMode::Fluxes}) {
        // Section, settings and camera are new for each mode, but the store is shared, so a mode
        // that left it altered could affect the next.
        SectionView section;
        PictureSettings settings;
        settings.fill = mode;
        settings.isotherms = mode != FillMode::Materials;
        settings.fluxLines = mode == FillMode::Fluxes;
        ViewCamera camera;
        PixelSurface surface(300, 300);
        PictureTarget target{surface, {}, {}, 8};
        layoutPicture(300, 300, false, target.view, target.legend);
        drawPicture(PictureSources{store, faces, scale}, settings, section, camera, target);
        maybeSave(surface, mode == FillMode::Materials      ? "blocks_materials"
                           : mode == FillMode::Temperatures ? "blocks_temperatures"
                                                            : "blocks_fluxes");
        Drawn d = countColours(surface);
        if (mode == FillMode::Materials) {
            // The slab of colour 2 measures 2.0 by 1.5 in plan and the block of colour 4 only 1.0
            // by 0.5, so its bound is higher; the surface has 90000 pixels.
            EXPECT_GT(d.colours[store.colours[2].crgb], 3000);
            EXPECT_GT(d.colours[store.colours[4].crgb], 300);
        } else {
            EXPECT_GT(d.colours.size(), 6u);
        }
        EXPECT_GT(d.colours[kBlack], 100);
    }
}

TEST(BitmapExport, BmpAndPngByTheNameAndTooLargeRefused)
{
    ModelStore store;
    makeBlocks3D(store);
    FaceList faces;
    ASSERT_TRUE(faces.build(store));
    const ColourScale scale = testScale();
    SectionView section;
    ViewCamera camera;
    // These differ from the 10 by 10 export size, so a failure to restore them would show.
    camera.width = 123;
    camera.height = 45;
    PictureSettings settings;
    const PictureSources src(store, faces, scale);
    const auto dir = std::filesystem::temp_directory_path() / ("velda_export_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_EQ(suggestBitmapName(dir.string()), (dir / "Fig001").string());
    // Each temporary stream closes at the end of its statement, so the file exists before the next
    // name is suggested.
    std::ofstream((dir / "Fig001.bmp").string()) << "x";
    std::ofstream((dir / "Fig002.bmp").string()) << "x";
    EXPECT_EQ(suggestBitmapName(dir.string()), (dir / "Fig003").string());
    const std::string bmp = (dir / "Fig001.BMP").string();
    BitmapSettings size;
    size.width = size.height = 10;
    EXPECT_EQ(exportPicture(bmp, src, settings, section, camera, size, nullptr).status, ExportResult::Saved);
    EXPECT_EQ(std::filesystem::file_size(bmp), 1118u);
    EXPECT_EQ(camera.width, 123);  // the 3D view's size fields are restored
    EXPECT_EQ(camera.height, 45);
    // Only the last extension counts: .bmp in the middle of the name still gives a PNG.
    const std::string png = (dir / "fig.bmp.txt").string();
    EXPECT_EQ(exportPicture(png, src, settings, section, camera, size, nullptr).status, ExportResult::Saved);
    std::ifstream in(png, std::ios::binary);
    char magic[4] = {};
    // A PNG file begins with the byte 0x89 and then the letters PNG, so the comparison skips the
    // first byte.
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // The dialog's largest bitmap cannot be allocated: message 290, the old file stays.
    size.width = size.height = 1000000;
    const ExportResult r = exportPicture(bmp, src, settings, section, camera, size, nullptr);
    EXPECT_EQ(r.status, ExportResult::BitmapTooLarge);
    EXPECT_EQ(r.file.messageId(), MsgBitmapTooLarge);
    EXPECT_EQ(r.file.text(), "Maken van bitmap mislukt.\nBitmap te groot.");
    EXPECT_EQ(std::filesystem::file_size(bmp), 1118u);
    // The checks since the folder was made are EXPECTs, which carry on after a failure, so the
    // folder is still removed.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velda

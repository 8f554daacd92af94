// The picture benchmark: a 2000 × 2000 perspective with temperature bands and isotherms of a 3D
// model with more than 20 000 visible faces, and a section of a 2D model with 100 000 cells,
// each drawn and written as PNG. In the same run a plain fill of the same image is timed, so the
// ratio shows how close the renderer comes to touching each pixel once.
//
// Usage: picture_bench [--size N] [--runs R] [--keep FOLDER]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/capture_image.h"
#include "graphics/face_list.h"
#include "graphics/image_files.h"
#include "graphics/picture.h"
#include "graphics/picture_fixture.h"
#include "graphics/pixel_surface.h"
#include "graphics/section_view.h"
#include "graphics/view_state.h"

using namespace velda;
using Clock = std::chrono::steady_clock;

namespace {

// Fills a model store with a synthetic scene, builds a face list from it and times drawing and
// encoding it, then repeats the same steps with a solid rectangle in place of the drawing. main
// handles the two scenes in separate blocks: axes and cell blocks come first, then the derived
// data, colours and field, the face list, and last the picture sources made from them. Each timing
// comes from drawAndWrite, repeated by best, and the pair ends in report.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Gives axis a n cells of equal width. The width array is written in place, not resized, so it
// must already hold n entries; recomputeDerived has to follow once the blocks are set.
void setAxis(ModelStore& s, int a, int n, float w)
{
    s.axis(a).n = uint16_t(n);
    for (int i = 0; i < n; ++i) s.axis(a).w[size_t(i)] = w;
}

// A landscape of 64 × 64 columns of varying height in two alternating materials: every column
// shows its top and the parts of its sides above its neighbours.
void makeColumns(ModelStore& s)
{
    const int n = 64, levels = 24;
    setAxis(s, 0, n, 0.05f);
    setAxis(s, 1, n, 0.05f);
    setAxis(s, 2, levels, 0.05f);
    s.blockCount = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The bracket lies between 1 and 23, so h can run from 5 to 27 and is cut to the 24
            // levels below. Column (0, 0) gets 4 + 10 = 14; column (5, 28) gets 4 + 22 = 26 and is
            // stored as 24.
            const int h = 4 + int(10 + 9 * std::sin(i * 0.31) * std::cos(j * 0.23) + ((i * 7 + j * 13) % 5));
            s.blocks[s.blockCount++] =
                Block{uint8_t((i + j) % 2 ? 2 : 4), uint16_t(i), uint16_t(i + 1), uint16_t(j), uint16_t(j + 1), 0,
                      uint16_t(std::min(h, levels))};
        }
    s.recomputeDerived();
    testing_models::defineColour(s, 2, ColourType::Material, 0x3050C0, 1.7f);
    testing_models::defineColour(s, 4, ColourType::Material, 0x30C050, 0.2f);
    // With z in the units of the cell widths, 24 levels of 0.05 make 1.2, so the first term climbs
    // from 0 at the base to 20 at the top.
    testing_models::makeField(s,
                              [](double x, double y, double z) { return 20 * z / 1.2 + 3 * std::sin(x * 4) + 2 * y; });
}

// A 2D detail of 400 × 250 cells: a wall of three layers with a slab through it, between air.
void makeSection(ModelStore& s)
{
    setAxis(s, 0, 400, 2.5f);
    setAxis(s, 1, 250, 4.0f);
    setAxis(s, 2, 1, 1000.0f);
    s.blockCount = 0;
    auto add = [&](int c, int x1, int x2, int y1, int y2) {
        s.blocks[s.blockCount++] = Block{uint8_t(c), uint16_t(x1), uint16_t(x2), uint16_t(y1), uint16_t(y2), 0, 1};
    };
    // The order matters: the first block covers the whole plane, the layers lie over it, and the
    // slab, last, cuts through two of them. Colour 10 remains at x cells 0 to 100 and 260 to 400,
    // less the slab's end.
    add(10, 0, 400, 0, 250);
    add(2, 100, 160, 0, 250);
    add(3, 160, 220, 0, 250);
    add(5, 220, 260, 0, 250);
    add(6, 160, 400, 110, 140);
    s.recomputeDerived();
    testing_models::defineColour(s, 2, ColourType::Material, 0x3050C0, 0.9f);
    testing_models::defineColour(s, 3, ColourType::Material, 0x40E0E0, 0.04f);
    testing_models::defineColour(s, 5, ColourType::Material, 0xA0A0A0, 1.0f);
    testing_models::defineColour(s, 6, ColourType::Material, 0x808080, 2.3f);
    testing_models::defineColour(s, 10, ColourType::Boundary, 0xFFC080, 1, 0, 25);
    // A smooth step from near 0 to near 20 in x, passing 10 at x = 480 inside the second layer
    // (400 to 550), plus a bump of at most 2 centred on y = 500, the slab's mid-height.
    testing_models::makeField(s, [](double x, double y, double) {
        return 20.0 / (1 + std::exp(-(x - 480) / 60.0)) + 2 * std::exp(-std::pow((y - 500) / 150.0, 2));
    });
}

// Seconds for one picture: draw includes allocating the surface and the layout, png covers capture
// and encoding.
struct Timing {
    double draw = 0, png = 0;
};

// The plain variant goes through the same allocation, layout and encoding, so the two differ only
// in what is painted.
Timing drawAndWrite(const PictureSources& src, const PictureSettings& set, SectionView& section, ViewCamera& camera,
                    int size, const std::string& path, bool plain)
{
    Timing t;
    const auto t0 = Clock::now();
    PixelSurface surface(size, size);
    PictureTarget target{surface, {}, {}, 12};
    layoutPicture(size, size, set.legend, target.view, target.legend);
    if (plain)
        surface.fillRect({0, 0, size, size}, 0x3050C0);
    else
        drawPicture(src, set, section, camera, target);
    t.draw = since(t0);
    const auto t1 = Clock::now();
    const std::string bytes = encodePng24(captureSurface(surface));
    t.png = since(t1);
    // Both times are already taken, so disk speed stays out of the figures. With a path, each
    // repetition overwrites the file, which ends up holding the last picture, not the fastest.
    if (!path.empty()) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    return t;
}

void report(const char* name, int size, const Timing& pic, const Timing& plain)
{
    // Dividing by megapixels makes sizes comparable: at 2000 the image has 4 MP, so 1 s in total
    // prints as 250 ms/MP. The 2 s limit does not scale with size.
    const double mp = double(size) * size / 1e6;
    const double total = pic.draw + pic.png, plainTotal = plain.draw + plain.png;
    std::printf("%-34s draw %7.3f s  png %6.3f s  total %6.3f s  (%6.1f ms/MP)\n", name, pic.draw, pic.png, total,
                1000 * total / mp);
    std::printf("%-34s draw %7.3f s  png %6.3f s  total %6.3f s  (%6.1f ms/MP)\n", "  plain fill of the same image",
                plain.draw, plain.png, plainTotal, 1000 * plainTotal / mp);
    std::printf("%-34s drawing %.1f x the plain fill, drawing and PNG %.2f x; %s\n", "  ratio", pic.draw / plain.draw,
                total / plainTotal, total < 2.0 ? "under 2 s" : "OVER 2 s");
}

}  // namespace

int main(int argc, char** argv)
{
    int size = 2000, runs = 3;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            size = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--keep") && i + 1 < argc)
            keep = argv[++i];
        else {
            // An option given last without its value fails the i + 1 test and ends here too.
            std::fprintf(stderr, "usage: picture_bench [--size N] [--runs R] [--keep FOLDER]\n");
            return 2;
        }
    }
    const ColourScale scale = testing_models::testScale();
    auto best = [runs](auto fn) {
        // The huge start values give way to the first run, and runs is at least 1. Draw and png
        // stay together from one run; they are not separate minima.
        Timing b{1e30, 1e30};
        for (int r = 0; r < runs; ++r) {
            const Timing t = fn();
            if (t.draw + t.png < b.draw + b.png) b = t;
        }
        return b;
    };

    {
        Capacities caps;
        caps.mblk = 5000;
        caps.mfac = 200000;  // raised as in the parameter file
        ModelStore store(caps);
        store.resetModel(ParameterSet{});
        makeColumns(store);
        FaceList faces(caps.mfac);
        const auto t0 = Clock::now();
        if (!faces.build(store)) return std::fprintf(stderr, "face list over capacity\n"), 1;
        const double build = since(t0);
        int visible = 0;
        for (const Face& f : faces.faces()) visible += !f.hidden;
        std::printf("3D model: %d blocks, %d faces, %d visible (face list built in %.3f s)\n", store.blockCount,
                    faces.count(), visible, build);
        SectionView section;
        ViewCamera camera;
        PictureSettings set;
        set.fill = FillMode::Temperatures;
        set.isotherms = true;
        const PictureSources src(store, faces, scale);
        const Timing pic = best([&] {
            return drawAndWrite(src, set, section, camera, size, keep.empty() ? "" : keep + "/bench_perspective.png",
                                false);
        });
        // No path here, so the fill cannot overwrite the kept picture.
        const Timing plain = best([&] { return drawAndWrite(src, set, section, camera, size, "", true); });
        report("perspective, bands and isotherms", size, pic, plain);
    }
    {
        ModelStore store;
        store.resetModel(ParameterSet{});
        makeSection(store);
        FaceList faces;
        if (!faces.build(store)) return 1;
        std::printf("2D model: %d x %d x %d = %d cells\n", store.nx(), store.ny(), store.nz(),
                    store.nx() * store.ny() * store.nz());
        SectionView section;
        ViewCamera camera;
        PictureSettings set;
        set.fill = FillMode::Temperatures;
        set.isotherms = true;
        // Takes the fill mode and the store, so both are settled first.
        section.setProjection(Projection::SectionZmax, set.fill, store);
        const PictureSources src(store, faces, scale);
        const Timing pic = best([&] {
            return drawAndWrite(src, set, section, camera, size, keep.empty() ? "" : keep + "/bench_section.png",
                                false);
        });
        const Timing plain = best([&] { return drawAndWrite(src, set, section, camera, size, "", true); });
        report("section, bands and isotherms", size, pic, plain);
    }
    // The 2 s verdict is only printed; it does not change the exit status.
    return 0;
}

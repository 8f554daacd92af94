/*
 * Checks whether a requested picture of a model can be drawn, and draws it to a file without a
 * window. writeModelPicture gathers what the drawing needs in turn (cell grid, cut box, faces,
 * colours, patterns, stream function, camera) and hands it to the PDF writer or to exportPicture.
 * It changes the store's cut box for the duration of the picture and does not ask
 * modelPictureRefusal itself, so a caller who wants those checks must make them first.
 */
#include "graphics/model_picture.h"

#include <cctype>
#include <memory>
#include <new>

#include "core/model/cell_grid.h"
#include "core/model/colour_palette.h"
#include "core/model/model_store.h"
#include "core/model/two_dimensional.h"
#include "graphics/face_list.h"
#include "graphics/pattern_list_source.h"
#include "graphics/section_view.h"
#include "graphics/stream_function.h"
#include "graphics/view_state.h"
#include "materials/pattern_list.h"

namespace velda {

namespace {

/// Puts the model's cut box back when the picture is done, however it ends.
class CutBoxRestore {
public:
    // The box is copied at construction, so the object must be created before the cut box is
    // changed.
    explicit CutBoxRestore(ModelStore& store) : m_store(store), m_box(store.cutBox) {}
    ~CutBoxRestore() { m_store.cutBox = m_box; }
    CutBoxRestore(const CutBoxRestore&) = delete;
    CutBoxRestore& operator=(const CutBoxRestore&) = delete;

private:
    ModelStore& m_store;
    CutBox m_box;
};

}  // namespace

bool isPdfPicturePath(const std::string& path)
{
    // Without this test size() − 4 would wrap around for a short path and substr would throw.
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    // tolower is undefined for negative values, which a plain char of a non-ASCII path can have;
    // hence the cast.
    for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".pdf";
}

// Returns the first obstacle found, or nullopt when there is none. The cut box is tested first,
// then the fill, then isotherms and flux lines, so a request with several faults reports only one.
// `name` supplies the wording of the option in the message.
std::optional<Message> modelPictureRefusal(const ModelPictureRequest& request, const ModelStore& store,
                                           const PictureOptionName& name)
{
    if (request.cut) {
        const CutBox& c = *request.cut;
        const int n[3] = {store.nx(), store.ny(), store.nz()};
        const int lo[3] = {c.xmin, c.ymin, c.zmin}, hi[3] = {c.xmax, c.ymax, c.zmax};
        static const char* const axis[3] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a)
            if (hi[a] < lo[a] + 1 || hi[a] > n[a])
                return Message{MsgCutOutOfRange, formatMessage(MsgCutOutOfRange, {axis[a], n[a]})};
    }
    const bool section = request.projection != 0, field = store.fieldPresent, flat = isTwoDimensional(store);
    const PictureSettings& s = request.settings;
    auto refuse = [&](int id, PictureOption option) { return Message{id, formatMessage(id, {name(option)})}; };
    if (s.fill == FillMode::Patterns && !section) return refuse(MsgPictureSectionsOnly, PictureOption::FillPatterns);
    if (s.fill == FillMode::BoundaryConditions && section)
        return refuse(MsgPicturePerspectiveOnly, PictureOption::FillBoundary);
    if (s.fill == FillMode::Temperatures && !field)
        return refuse(MsgPictureNeedsField, PictureOption::FillTemperatures);
    if (s.fill == FillMode::Fluxes) {
        // The missing field is reported before the projection, since no change of view would help
        // without one.
        if (!field) return refuse(MsgPictureNeedsField, PictureOption::FillFluxes);
        if (!flat && section) return refuse(MsgPicture3DPerspectiveOnly, PictureOption::FillFluxes);
    }
    if (s.isotherms && !field) return refuse(MsgPictureNeedsField, PictureOption::Isotherms);
    if (s.fluxLines) {
        if (!field) return refuse(MsgPictureNeedsField, PictureOption::FluxLines);
        if (!flat && section) return refuse(MsgPicture3DPerspectiveOnly, PictureOption::FluxLines);
    }
    return std::nullopt;
}

FileResult writeModelPicture(const std::string& path, ModelStore& store, const ModelPictureRequest& request,
                             const ModelPictureContext& context, MessageSink& sink)
{
    const bool pdf = isPdfPicturePath(path);
    if (pdf && !context.pdf) return FileResult::failure(FileStatus::CannotWrite, MsgPdfNeedsQt);
    // Declared ahead of everything that uses the cut box, so it is destroyed last, on early
    // returns and exceptions as well.
    CutBoxRestore restore(store);
    if (!store.fieldPresent) ensureCellGrid(store);
    // Must precede the face list, which is clipped to the box, and setProjection, which is given
    // the store.
    if (request.cut) store.cutBox = *request.cut;

    FaceList faces(context.faceCapacity);
    if (!faces.build(store)) {
        FileResult r = FileResult::failure(FileStatus::CannotWrite, 0);
        r.messages = faces.capacityMessages();
        return r;
    }
    ColourScale scale;
    // The outcome of loading the scale is passed to the sink, but the picture goes on regardless.
    sink.showResult(scale.loadScale(false, context.programFolder));
    // Without the pattern file the pictures use the default patterns.
    PatternList patterns;
    loadPatterns(patternFilePath(context.programFolder), patterns);
    const PatternListSource patternSource(patterns);

    // Stays null without a field or for a three-dimensional object, and must outlive `sources`,
    // which receives the bare pointer.
    std::unique_ptr<StreamFunction> stream;
    if (store.fieldPresent && isTwoDimensional(store)) {
        try {
            stream = std::make_unique<StreamFunction>(store);
        } catch (const std::bad_alloc&) {
            return FileResult::failure(FileStatus::CannotWrite, MsgOutOfMemory);
        }
    }

    ViewCamera camera;
    camera.dragMode = context.dragMode;
    // An angle missing from the request falls back to the store's viewpoint; both are normalised
    // afterwards, whichever source they came from.
    camera.state.azimuth = request.azimuth.value_or(store.vwpt[0]);
    camera.state.altitude = request.altitude.value_or(store.vwpt[1]);
    camera.normaliseAngles();
    SectionView section;
    PictureSettings settings = request.settings;
    section.setProjection(Projection(request.projection), settings.fill, store);

    const PictureSources sources(store, faces, scale, &patternSource, stream.get());
    // The requested size and the text context apply only to exportPicture; the PDF writer receives
    // neither.
    if (pdf) return (*context.pdf)(path, sources, settings, section, camera);
    return exportPicture(path, sources, settings, section, camera, request.size, context.text).file;
}

}  // namespace velda

#pragma once
// A picture of a whole model written to a file, as `velda-cli picture` and the Python module
// write it: the perspective or a section with the chosen fills and lines, the colour scale and
// patterns of the program folder, the camera of the model's viewpoint, as PNG, BMP or a PDF page.
#include <functional>
#include <optional>
#include <string>

#include "core/model/cut_box.h"
#include "core/model/file_result.h"
#include "core/model/messages.h"
#include "graphics/bitmap_export.h"
#include "graphics/picture.h"

namespace velda {

class ModelStore;
class TextRenderer;

/// What the picture shows.
struct ModelPictureRequest {
    int projection = 0;  ///< 0 the perspective, 1..6 a section of the cut box
    PictureSettings settings;
    BitmapSettings size;
    std::optional<CutBox> cut;               ///< the cut box to draw; empty: the model's own
    std::optional<float> azimuth, altitude;  ///< the camera, degrees; empty: the model's viewpoint
};

/// The choices of a request that a model or projection may not take, for the refusals' texts.
enum class PictureOption { FillPatterns, FillBoundary, FillTemperatures, FillFluxes, Isotherms, FluxLines };

/// How the caller spells an option in a refusal ("--fill patterns" for velda-cli).
using PictureOptionName = std::function<std::string(PictureOption)>;

/// Why the request cannot be drawn for `store`, as the output window offers its fills and lines:
/// patterns only in a section, boundary conditions only in the perspective, temperatures, fluxes,
/// isotherms and flux lines only with a field, fluxes and flux lines of a 3D model only in the
/// perspective; a cut box beyond the grid or without a cell. Nothing when it can be drawn.
std::optional<Message> modelPictureRefusal(const ModelPictureRequest& request, const ModelStore& store,
                                           const PictureOptionName& name);

/// Writes the picture of a PDF page (the Qt helpers make one).
using PicturePdfWriter =
    std::function<FileResult(const std::string& path, const PictureSources& sources, const PictureSettings& settings,
                             SectionView& section, ViewCamera& camera)>;

/// Where the picture's resources come from.
struct ModelPictureContext {
    std::string programFolder;              ///< the colour scale (RainbowColor.rgb) and the pattern file
    int faceCapacity = 10000;               ///< mfac of the parameter file
    int dragMode = 0;                       ///< of the parameter file, for the camera
    TextRenderer* text = nullptr;           ///< the legend's text; none: a legend without text
    const PicturePdfWriter* pdf = nullptr;  ///< writes a name ending in ".pdf"; none: refused (message 1050)
};

/// Draws the picture and writes `path`: a PDF page for a name ending in ".pdf", an 8-bit BMP for
/// "bmp", else a 24-bit PNG. The request must have passed `modelPictureRefusal`. The model is left
/// as it was but for a painted cell grid; its cut box comes back after a request with its own. A
/// colour scale that cannot be read is shown on `sink` and the picture drawn without it; a face
/// list beyond the capacity, too large a bitmap or a failed write comes back as a result that is
/// not done, with its messages.
FileResult writeModelPicture(const std::string& path, ModelStore& store, const ModelPictureRequest& request,
                             const ModelPictureContext& context, MessageSink& sink);

/// True for a path ending in ".pdf", in any case.
bool isPdfPicturePath(const std::string& path);

}  // namespace velda

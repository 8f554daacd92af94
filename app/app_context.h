#pragma once
// Everything the application holds for its one model: the parameters, the store, the face list
// of the 3D pictures, the colour scale, the undo history, the pattern list, the material
// databases and the result list. Created at start-up, passed to whoever needs it.
#include <memory>
#include <string>

#include "core/model/colour_palette.h"
#include "core/model/model_store.h"
#include "core/model/parameter_set.h"
#include "core/model/undo_history.h"
#include "core/solver/thermal_quantities.h"
#include "graphics/face_list.h"
#include "materials/material_database.h"
#include "materials/pattern_list.h"

namespace velda {

class MessageSink;

struct AppContext {
    /// The folder of the data files (`dataFolder`): the program folder in a build tree.
    std::string programFolder;
    ParameterSet params;
    /// The parameters as read at start-up, to tell at exit whether they changed.
    ParameterSet startParams;
    std::unique_ptr<ModelStore> store;
    std::unique_ptr<FaceList> faces;
    ColourScale scale;
    UndoHistory history;
    PatternList patterns;
    MaterialDatabaseList databases;
    ResultList results;
    MessageSink* sink = nullptr;  ///< shows the program's messages
};

/// The first steps of the start-up, before any window: reads the parameters, loads the colour
/// scale, creates the colour table with its palette colours and allocates the store with the
/// capacities.
std::unique_ptr<AppContext> createAppContext(const std::string& programFolder, MessageSink& sink);

}  // namespace velda

namespace velda {

/// Loads the pattern file and the material databases, as creating the main window does. The
/// program cannot go on without them: a result that is not done holds the message to show before
/// it ends.
FileResult loadMaterialData(AppContext& app);

}  // namespace velda

/*
 * Builds the object that holds the application's state, then fills in its patterns and material
 * databases as a separate step. createAppContext has to run first, because loadMaterialData reads
 * the program folder it stored.
 */
#include "app/app_context.h"

#include "core/model/parameter_file.h"

namespace velda {

std::unique_ptr<AppContext> createAppContext(const std::string& programFolder, MessageSink& sink)
{
    auto ctx = std::make_unique<AppContext>();
    ctx->programFolder = programFolder;
    // Only the address is kept, so the sink must outlive the context.
    ctx->sink = &sink;
    ctx->params = loadParameters(programFolder);
    // Cleared before the copy, so that startParams also starts out as unchanged.
    ctx->params.changed = false;
    ctx->startParams = ctx->params;
    sink.showResult(ctx->scale.loadScale(false, programFolder));
    ctx->store = std::make_unique<ModelStore>(ctx->params.capacities);
    // The colours go into the store, so it has to exist by now.
    loadMaterialColours(*ctx->store, programFolder);
    ctx->faces = std::make_unique<FaceList>(ctx->params.capacities.mfac);
    return ctx;
}

}  // namespace velda

#include "core/model/program_folder.h"

namespace velda {

FileResult loadMaterialData(AppContext& app)
{
    if (FileResult r = loadPatterns(patternFilePath(app.programFolder), app.patterns); !r.ok()) {
        // Without its patterns the program cannot draw a colour: say so, rather than only which file.
        r.messages.clear();
        r.add(MsgPatternFileMissing, {r.path});
        return r;
    }
    app.databases = loadMaterialDatabases(materialsFolder(app.programFolder));
    return app.databases.result();
}

}  // namespace velda

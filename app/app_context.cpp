#include "app/app_context.h"

#include "core/model/parameter_file.h"

namespace velda {

std::unique_ptr<AppContext> createAppContext(const std::string& programFolder, MessageSink& sink)
{
    auto ctx = std::make_unique<AppContext>();
    ctx->programFolder = programFolder;
    ctx->sink = &sink;
    ctx->params = loadParameters(programFolder);
    ctx->params.changed = false;
    ctx->startParams = ctx->params;
    ctx->scale.loadScale(false, programFolder, sink);
    ctx->store = std::make_unique<ModelStore>(ctx->params.capacities);
    loadMaterialColours(*ctx->store, programFolder);
    ctx->faces = std::make_unique<FaceList>(ctx->params.capacities.mfac);
    return ctx;
}

}  // namespace velda

#include "core/model/program_folder.h"

namespace velda {

std::string loadMaterialData(AppContext& app)
{
    const std::string patternPath = patternFilePath(app.programFolder);
    auto patterns = loadPatterns(patternPath);
    if (!patterns) return "Het patroonbestand " + patternPath + " kan niet worden geopend.\nHet programma stopt.";
    app.patterns = std::move(*patterns);
    app.databases = loadMaterialDatabases(materialsFolder(app.programFolder));
    if (app.databases.notFound()) return app.databases.errorMessage();
    return {};
}

}  // namespace velda

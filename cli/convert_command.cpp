// velda-cli convert: a model between its file form (.vdt) and its JSON form (.json).
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "core/model/atomic_file.h"
#include "core/model/line_reader.h"
#include "core/model/model_file.h"
#include "core/model/model_json.h"
#include "core/model/model_store.h"

namespace velda::cli {

int runConvert(CliEnvironment& env, const std::vector<std::string>& args)
{
    if (args.size() != 2) throw UsageError("expects an input and an output file");
    const std::string& in = args[0];
    const std::string& out = args[1];
    const bool fromModel = hasExtension(in, ".vdt"), fromJson = hasExtension(in, ".json");
    const bool toModel = hasExtension(out, ".vdt"), toJson = hasExtension(out, ".json");
    if (!((fromModel && toJson) || (fromJson && toModel))) throw UsageError("converts .vdt to .json or .json to .vdt");

    auto owned = makeStore(env);
    ModelStore& store = *owned;
    if (fromModel) {
        CliDocument(env, store).open(in, OpenScope::ModelOnly);
        refuseUnlessDone(writeFileAtomically(out, modelToJson(store)));
        return 0;
    }
    std::string json;
    refuseUnlessDone(readFileBytes(in, json));
    // The refusal may hold a key's control characters, which the terminal must not act on.
    if (const FileResult read = modelFromJson(store, env.params, json, in); !read.ok())
        throw RefusedError(terminalText(read.text(), true));
    refuseUnlessDone(writeModelFile(store, out));
    return 0;
}

}  // namespace velda::cli

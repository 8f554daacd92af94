// velda-cli check: read a model as opening it would and print a short summary.
#include <array>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "core/model/text_codec.h"
#include "core/model/two_dimensional.h"

namespace velda::cli {

int runCheck(CliEnvironment& env, const std::vector<std::string>& args)
{
    // The order of the tests matters: the count guards args[0], and the test for empty guards its
    // first character. A leading dash is refused, since this command takes no options.
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') throw UsageError("expects one model file");
    auto owned = makeStore(env);
    ModelStore& store = *owned;
    // The document is a temporary that ends with this statement; the model stays in the store. A
    // refusal throws here, before anything is printed on out.
    CliDocument(env, store).open(args[0], OpenScope::ModelOnly);

    std::ostream& out = env.out;
    std::string title = cp1252ToUtf8(store.title);
    // Must come before terminalText, which would print the line break as \x0D\x0A. "A\r\nB"
    // becomes "A / B"; the replacement holds no CR LF, so the loop ends.
    for (size_t p; (p = title.find("\r\n")) != std::string::npos;) title.replace(p, 2, " / ");
    out << "Titel: " << terminalText(title) << "\n";
    out << "Cellen: " << store.nx() << " x " << store.ny() << " x " << store.nz();
    if (isTwoDimensional(store)) out << " (tweedimensionaal)";
    out << "\n";
    out << "Afmetingen: " << formatG(store.extents.X) << " x " << formatG(store.extents.Y) << " x "
        << formatG(store.extents.Z) << " (eenheid " << formatG(store.grun) << " m)\n";
    out << "Blokken: " << store.blockCount << "\n";

    std::array<int, 7> perType{};
    for (const ColourEntry& c : store.colours)
        if (c.used) ++perType[size_t(c.type)];
    // The indices are the numeric values of ColourType, so renumbering that enum would put counts
    // under the wrong word without a compile error.
    out << "Kleuren: " << perType[0] << " materiaal, " << perType[5] << " spouw, " << perType[1] << " randvoorwaarde, "
        << perType[6] << " zone\n";
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        if (!c.used) continue;
        out << "  " << n << " " << colourTypeName(c.type) << " " << terminalText(cp1252ToUtf8(c.name));
        if (c.isMaterial()) out << " lambda=" << formatG(c.lamb);
        if (c.type == ColourType::Boundary) out << " t=" << formatG(c.temp);
        if (c.isEnvironment()) out << " h=" << formatG(c.hglo);
        out << "\n";
    }
    for (int e = 0; e < kFlankingCount; ++e) {
        const FlankingElement& f = store.flanking[size_t(e)];
        out << "A" << e + 1 << "=" << formatG(f.A) << " m2  U" << e + 1 << "=" << formatG(f.U) << " W/m2K\n";
    }
    // The words "in orde" rest on open having returned above; no comparison is made here.
    out << "Controlegetal: " << modelChecksum(store) << " (in orde)\n";
    return 0;
}

}  // namespace velda::cli

// velda-cli: the batch tool of VELDA.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "core/model/atomic_file.h"
#include "core/model/messages.h"
#include "core/model/parameter_file.h"
#include "core/model/program_folder.h"

using namespace velda;
using namespace velda::cli;

namespace {

// One row per command: its name, its arguments, a one-line summary and the function that runs it.
// run() looks the typed name up here, and both the general help and a command's own usage text
// print from the same row, so a new command needs a row here to be reachable. The order of the
// rows is the order in the help. Names must differ, because the lookup keeps the last row that
// matches.
constexpr CliCommand kCommands[] = {
    {"check", "MODEL.vdt", "read a model as opening it would and print a summary", runCheck},
    {"convert", "IN OUT", "convert a model between .vdt and .json (by the extensions)", runConvert},
    {"refine", "MODEL.vdt [--factor K] [--axes xyz] [-o OUT.vdt]",
     "divide every cell into K equal cells (default 2; by default the axes with more than one cell)", runRefine},
    {"grade", "MODEL.vdt --max-cell SIZE [--ratio R] [--boundary-cell SIZE] [--axes xyz] [-o OUT.vdt]",
     "add grid planes so that no cell is wider than SIZE (model units) and neighbouring cells differ by at most "
     "R (default 1.5), every block keeping its extent",
     runGrade},
    {"solve", "MODEL.vdt [--json] [--all-quantities] [--no-save] [--quiet]",
     "calculate the temperature field, print the results and save them beside the model", runSolve},
    {"study",
     "MODEL.vdt --vary EXPR [--vary EXPR ...] [--threads N] [--jobs J] [--csv OUT.csv] [--json] [--force] [--quiet]",
     "calculate every combination of the values of the vary expressions ('colour 12 lamb=0.025,0.030', "
     "'width x 3=80:200:20': dimension interval 3 of X) side by side, one row per variant; nothing is saved",
     runStudy},
    {"report", "MODEL.vdt --kind KIND [-o OUT.rtf|OUT.pdf] [--text] [--dect N] [--decq N]",
     "write a report (KIND input, results, analysis or nodes) as Rich Text, --text or a PDF", runReport},
    {"assess", "MODEL.vdt [--humidity-class 1..5 | --vapour-excess PA] [--climate FILE] [--required F] [--months]",
     "assess the inner temperature factor against the required value and the ISO 13788 monthly method "
     "(surface condensation and mould), as a short Dutch text",
     runAssess},
    {"picture",
     "MODEL.vdt -o OUT.png|OUT.bmp|OUT.pdf [--projection 0..6] [--fill "
     "materials|patterns|boundary|temperatures|fluxes|none] "
     "[--isotherms] [--flux-lines] [--raster] [--no-object-lines] [--no-legend] [--size WxH] [--font-size PT] "
     "[--cut xmin,xmax,ymin,ymax,zmin,zmax] [--azimuth DEG] [--altitude DEG]",
     "draw the perspective or a section as PNG, BMP or a PDF page", runPicture},
    {"validate", "[--case 1|2|3|4] [--levels K] [--json] [-o DIR]",
     "solve the EN ISO 10211 reference cases on K refined grids (default 3) and compare them with the standard; "
     "-o writes the finest models and a Markdown report",
     runValidate},
    {"converge", "MODEL.vdt [--levels K | --factors 1,2,3] [--json] [-o DIR]",
     "solve the model on its own grid and on grids whose cells are divided K times (default 1, 2, 3); print every "
     "quantity per level with its order, Richardson estimate and error band (GCI); -o writes the refined models "
     "and a Markdown report",
     runConverge},
};

void printHelp(std::ostream& out)
{
    out << "Usage: velda-cli COMMAND [ARGUMENTS]\n"
           "       velda-cli --help | --version\n\n"
           "Thermal-bridge calculations on VELDA model files (.vdt).\n\nCommands:\n";
    for (const CliCommand& c : kCommands) {
        // The summaries start in column 40 where the name and arguments leave room: "  check
        // MODEL.vdt" is 17 characters and gets 23 spaces. A line of 40 or more is not cut but
        // followed by two spaces, so its summary simply starts further right.
        std::string line = std::string("  ") + c.name + " " + c.usage;
        if (line.size() < 40)
            line.resize(40, ' ');
        else
            line += "  ";
        out << line << c.summary << '\n';
    }
    out << "\nExit status: 0 on success, 1 when a model or file is refused or a job fails,\n"
           "2 for a wrong command line, 3 when solve's calculation did not converge (its results\n"
           "are printed and saved, marked as not converged), 130 when Ctrl+C interrupted it.\n";
}

/// Flushes standard output before exit: output that could not be written (a full disk, a closed
/// pipe's reader gone) is a failure like any other, reported on stderr.
int finish(int code)
{
    // Cleared first, so that a value left by some earlier call is not reported as the reason when
    // the flush fails without setting errno.
    errno = 0;
    std::cout.flush();
    // The stream keeps its failed state, so this also catches a write that went wrong long before
    // the flush. The C buffer is flushed as well, since std::cout may pass its output through
    // stdout.
    if (std::cout && std::fflush(stdout) == 0) return code;
    // Saved before anything else runs, because writing the message could change errno.
    const int error = errno;
    std::cerr << formatMessage(MsgStandardOutputFailed, {error ? fileErrorReason(error) : "onbekende oorzaak"}) << "\n";
    // Only a success turns into 1. A command that already failed, say with 2, keeps its own
    // status.
    return code == 0 ? 1 : code;
}

// Declared ahead because main stands before the definition.
int run(const std::vector<std::string>& allArgs);

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit (ulimit -f) makes writes fail with EFBIG, reported like any write error,
    // instead of ending the program on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
    // argv[0], the program's own name, is left out, so args[0] in run is the command. The exit
    // status passes through finish on every normal return of run.
    return finish(run(std::vector<std::string>(argv + 1, argv + argc)));
}

namespace {

int run(const std::vector<std::string>& allArgs)
{
    // A copy, because the command name is erased from it further down.
    std::vector<std::string> args = allArgs;
    if (args.empty()) {
        std::cerr << "velda-cli: no command given\nTry 'velda-cli --help'.\n";
        return 2;
    }
    // Help and version are answered before the data folder is looked up or parameters are loaded,
    // so they do not depend on either.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(std::cout);
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "velda-cli " VELDA_VERSION "\n";
        return 0;
    }
    const CliCommand* command = nullptr;
    for (const CliCommand& c : kCommands)
        if (args[0] == c.name) command = &c;
    if (!command) {
        std::cerr << "velda-cli: unknown command '" << terminalText(args[0]) << "'\nTry 'velda-cli --help'.\n";
        return 2;
    }
    // From here on args holds only what follows the command name, which is what each command's
    // parser expects.
    args.erase(args.begin());
    // Help is looked for at every position before the command sees its arguments, so "solve m.vdt
    // --help" prints the usage and solves nothing. This also holds where the word stands as the
    // value of an option.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << "Usage: velda-cli " << command->name << " " << command->usage << "\n"
                      << command->summary << "\n";
            return 0;
        }
    // The parameters start empty and are filled in on the next line, since loading them needs the
    // folder stored here.
    CliEnvironment env{dataFolder(programFolder()), {}, std::cout, std::cerr};
    env.params = loadParameters(env.programFolder);
    // Handlers are tried in order, so the general std::exception one must stay last; placed
    // earlier, it would also take std::bad_alloc.
    try {
        return command->run(env, args);
    } catch (const UsageError& e) {
        std::cerr << "velda-cli " << command->name << ": " << terminalText(e.what(), true) << "\nUsage: velda-cli "
                  << command->name << " " << command->usage << "\n";
        return 2;
    } catch (const RefusedError& e) {
        // A refusal may carry an empty text, as runGrade's does when gradeGrid returns false. Then
        // no blank line is printed and only the status 1 tells of it.
        if (*e.what()) std::cerr << terminalText(e.what(), true) << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << formatMessage(MsgOutOfMemory) << "\n";
        return 1;
    } catch (const std::exception& e) {
        // A fault of our own: still a message and an exit status rather than an abort.
        std::cerr << terminalText(formatMessage(MsgInternalError, {e.what()}), true) << "\n";
        return 1;
    }
}

}  // namespace

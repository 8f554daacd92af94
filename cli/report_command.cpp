// velda-cli report: one of the four text reports of a model, as Rich Text or as plain text.
#include <unistd.h>

#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/atomic_file.h"
#include "core/model/model_store.h"
#include "core/model/text_codec.h"
#include "reports/report_composer.h"
#include "reports/report_decimals.h"
#include "reports/rtf_writer.h"
#ifdef VELDA_HAVE_QT_TEXT
#include <QTextDocument>
#include <ctime>

#include "graphics_qt/pdf_file.h"
#include "graphics_qt/qt_text_renderer.h"
#include "reports_qt/report_document.h"
#include "reports_qt/report_printer.h"
#endif

namespace velda::cli {

namespace {
// Shared by the messages for a missing and for an unknown kind.
constexpr const char* kKinds = "input, results, analysis or nodes";

// Takes exactly one digit, so "10" and "-1" fail on their length and "7" gives '7' - '0' = 7.
// validReportDecimals still has the last word on the digit.
int decimalsArgument(const std::string& option, const std::string& value)
{
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '9' && validReportDecimals(value[0] - '0'))
        return value[0] - '0';
    throw UsageError(option + " expects a number of decimals from 0 to 9, not '" + value + "'");
}
}  // namespace

int runReport(CliEnvironment& env, const std::vector<std::string>& args)
{
    std::string model, output, kindName;
    bool text = false;
    ReportDecimals decimals = ReportDecimals::fromParameters(env.params);
    OptionParser()
        .positional(model)
        .value("--kind", kindName)
        .value({"-o", "--output"}, output)
        .flag("--text", text)
        .value("--dect", [&](const std::string& v) { decimals.dect = decimalsArgument("--dect", v); })
        .value("--decq", [&](const std::string& v) { decimals.decq = decimalsArgument("--decq", v); })
        .parse(args);
    if (kindName.empty()) throw UsageError(std::string("expects --kind ") + kKinds);
    const auto kind = reportKindFromName(kindName);
    if (!kind) throw UsageError("unknown report kind '" + kindName + "' (" + kKinds + ")");
    if (!output.empty() && output == model) throw UsageError("the report would overwrite the model file");
    // Plain text in a file named as a PDF would pass for a damaged document.
    if (text && isPdfPath(output))
        throw UsageError("--text writes plain text, not a PDF: leave out --text or name the output .txt");

    ModelStore store(env.params.capacities);
    CliDocument document(env, store);
    document.open(model, OpenScope::WithResults);
    if (!reportAvailable(*kind, store))
        throw RefusedError(
            formatMessage(MsgReportNeedsResults, {model, document.document.resultsPath(), reportKindName(*kind)}));

    RtfWriter writer;
    composeReport(*kind, store, decimals, writer);
    if (!text && isPdfPath(output)) {
#ifdef VELDA_HAVE_QT_TEXT
        // The printed document: the same pages and framed header as printing gives.
        ensureGuiApplication();
        const std::unique_ptr<QTextDocument> doc = reportDocument(writer);
        const FileResult written =
            writePdfAtomically(QString::fromStdString(output),
                               QStringLiteral("VELDA - ") + QString::fromStdString(std::string(reportKindName(*kind))),
                               [&doc](QPagedPaintDevice& device) {
                                   return reportPrintOutcome(printReport(*doc, device, std::time(nullptr)));
                               });
        if (!written.ok()) throw RefusedError(written.text());
        return 0;
#else
        throw RefusedError(formatMessage(MsgPdfNeedsQt));
#endif
    }
    const std::string bytes = text ? cp1252ToUtf8(writer.plainText()) : writer.documentText(true);
    if (!output.empty()) {
        refuseUnlessDone(writeFileAtomically(output, bytes));
        return 0;
    }
    // On a terminal the report's own control characters (from names and titles) are escaped; a
    // pipe or a file gets the report's exact bytes.
    const std::string shown = isatty(STDOUT_FILENO) ? terminalText(bytes, true) : bytes;
    env.out.write(shown.data(), std::streamsize(shown.size()));
    return 0;
}

}  // namespace velda::cli

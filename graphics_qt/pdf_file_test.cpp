// PDF files written whole or not at all, with the failure that says why.
#include "graphics_qt/pdf_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPainter>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics_qt/qt_text_renderer.h"

namespace velda {
namespace {

// The process id in the name keeps test processes that run side by side apart. Tests within one
// process use the same path one after another, which works because the destructor removes the
// folder with all it holds.
struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velda_pdf_test_" + std::to_string(getpid()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

std::string contents(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PdfFile, WritesThePagesAndReportsDone)
{
    ensureGuiApplication();
    TempDir dir;
    const std::filesystem::path path = dir.path / "a.pdf";
    const FileResult r =
        writePdfAtomically(QString::fromStdString(path.string()), QStringLiteral("t"), [](QPagedPaintDevice& d) {
            // The painter goes out of scope when the lambda returns, so painting has ended before
            // the writer finishes the document.
            QPainter p(&d);
            p.drawLine(0, 0, 100, 100);
            return FileResult::done();
        });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(contents(path).substr(0, 5), "%PDF-");
}

TEST(PdfFile, FailedDrawingComesBackWithItsMessageAndKeepsTheOldFile)
{
    ensureGuiApplication();
    TempDir dir;
    const std::filesystem::path path = dir.path / "a.pdf";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the export starts.
    std::ofstream(path) << "old";
    const FileResult r = writePdfAtomically(
        QString::fromStdString(path.string()), QStringLiteral("t"),
        [](QPagedPaintDevice&) { return FileResult::failure(FileStatus::CannotWrite, MsgNewPageFailed); });
    EXPECT_EQ(r.messageId(), MsgNewPageFailed);
    EXPECT_EQ(r.text(), "Error starting new page!");
    EXPECT_EQ(contents(path), "old");
    // The one entry counted is a.pdf itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);  // no temporary file left
}

TEST(PdfFile, AFileThatCannotBeCreatedIsMessage1004WithTheReason)
{
    ensureGuiApplication();
    TempDir dir;
    // The folder "missing" is not created, so the export has to give up before it calls the
    // drawing function, which the flag checks.
    const std::string path = (dir.path / "missing" / "a.pdf").string();
    bool drawn = false;
    const FileResult r = writePdfAtomically(QString::fromStdString(path), QStringLiteral("t"), [&](QPagedPaintDevice&) {
        drawn = true;
        return FileResult::done();
    });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(r.status, FileStatus::CannotWrite);
    EXPECT_EQ(r.messageId(), MsgSaveFileFailed);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(r.text(), formatMessage(MsgSaveFileFailed, {path, r.reason}));
}

}  // namespace
}  // namespace velda

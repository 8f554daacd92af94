// velda-cli report and picture with -o OUT.pdf: the printed document of a report with its framed
// page headers, and the picture page, read back with poppler's pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

const std::string kData = std::string(VELDA_SOURCE_DIR) + "/cli/tests/data/";

/// The output of a poppler tool (the paths are the test's own temporary files).
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool havePoppler() { return run("command -v pdftotext && command -v pdftoppm").find("pdftoppm") != std::string::npos; }

std::string pdfText(const std::string& pdf) { return run("pdftotext -layout '" + pdf + "' -"); }

struct Ppm {
    int width = 0, height = 0;
    std::string rgb;
    const unsigned char* at(int x, int y) const
    {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + (size_t(y) * size_t(width) + size_t(x)) * 3;
    }
};

/// The first page of a PDF as a binary PPM.
Ppm firstPage(const std::string& pdf, const std::string& stem)
{
    run("pdftoppm -r 40 -f 1 -l 1 -singlefile '" + pdf + "' '" + stem + "'");
    std::ifstream in(stem + ".ppm", std::ios::binary);
    Ppm p;
    std::string magic;
    int maxValue = 0;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return {};
    p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
    in.read(p.rgb.data(), std::streamsize(p.rgb.size()));
    return p;
}

class CliPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // scripts/install-deps.sh installs poppler-utils.
        ASSERT_TRUE(havePoppler()) << "poppler-utils (pdftotext, pdftoppm) are not installed";
    }
    TempFolder dir;
};

TEST_F(CliPdf, ReportIsThePrintedDocumentWithFramedHeader)
{
    const std::string pdf = dir.path("nodes.PDF");
    const CliRun r = runCli({"report", kData + "balcony.vdt", "--kind", "nodes", "-o", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
    const std::string text = pdfText(pdf);
    for (const char* line :
         {"VELDA - Temperaturen in hoekpunten", "VELDA-gegevensbestand: balcony.vdt", "p.1 of 1", "[°C]"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in\n" << text;
    // The header holds the date as ctime writes it: the weekday, month and year.
    const std::time_t now = std::time(nullptr);
    char year[8];
    std::strftime(year, sizeof year, "%Y", std::localtime(&now));
    EXPECT_NE(text.find(year), std::string::npos);
    // The same lines as the plain-text report, in the same order.
    const CliRun plain = runCli({"report", kData + "balcony.vdt", "--kind", "nodes", "--text"});
    std::istringstream lines(plain.out);
    size_t from = 0;
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line.find_first_of("_") != std::string::npos) continue;
        // pdftotext's layout may widen runs of spaces: compare the first word of each line.
        const std::string word = line.substr(first, line.find(' ', first) - first);
        const size_t at = text.find(word, from);
        ASSERT_NE(at, std::string::npos) << "'" << word << "' of '" << line << "'";
        from = at;
    }
}

TEST_F(CliPdf, LongReportCountsItsPages)
{
    // 150 cells along X give an input report of about 330 lines.
    std::string widths;
    for (int i = 0; i < 150; ++i) widths += (i ? "," : "") + std::to_string(10 + i % 7);
    writeFile(dir.path("long.json"),
              "{\"titl\": \"lang\", \"xwid\": [" + widths +
                  "], \"ywid\": [10], \"zwid\": [10], \"colours\": [{\"colr\": 5, \"lamb\": 1.0}],"
                  " \"blocks\": [{\"colr\": 5, \"x\": [0, 150], \"y\": [0, 1], \"z\": [0, 1]}]}");
    ASSERT_EQ(runCli({"convert", dir.path("long.json"), dir.path("long.vdt")}).exitCode, 0);
    const std::string pdf = dir.path("long.pdf");
    const CliRun r = runCli({"report", dir.path("long.vdt"), "--kind", "input", "-o", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = pdfText(pdf);
    const size_t last = text.rfind("p.");
    ASSERT_NE(last, std::string::npos);
    int page = 0, total = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + last, "p.%d of %d", &page, &total), 2);
    EXPECT_GE(total, 3);
    EXPECT_EQ(page, total);
    for (int n = 1; n <= total; ++n)
        EXPECT_NE(text.find("p." + std::to_string(n) + " of " + std::to_string(total)), std::string::npos) << n;
    EXPECT_NE(text.find("149-150"), std::string::npos);
    EXPECT_NE(text.find("Som"), std::string::npos);
}

TEST_F(CliPdf, PictureHasTheSectionAndItsLegend)
{
    const std::string pdf = dir.path("section.pdf");
    const CliRun r = runCli(
        {"picture", kData + "balcony.vdt", "--projection", "3", "--fill", "temperatures", "--isotherms", "-o", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Ppm page = firstPage(pdf, dir.path("page"));
    ASSERT_GT(page.width, 100);
    // The temperature bands: deep blue (0 °C) and red (20 °C) both in the View, left of 85 %,
    // and in the legend's scale on the right.
    auto count = [&](int x0, int x1, bool red) {
        int n = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = page.at(x, y);
                if (red ? (p[0] > 200 && p[1] < 80 && p[2] < 80) : (p[2] > 200 && p[0] < 80 && p[1] < 80)) ++n;
            }
        return n;
    };
    const int split = page.width * 80 / 100;
    EXPECT_GT(count(0, split, true), 20);
    EXPECT_GT(count(0, split, false), 20);
    EXPECT_GT(count(split, page.width, true), 5);
    EXPECT_GT(count(split, page.width, false), 5);
}

TEST_F(CliPdf, FailedWriteKeepsNoHalfFile)
{
    const std::string pdf = dir.path("missing/folder/out.pdf");
    const CliRun r = runCli({"report", kData + "balcony.vdt", "--kind", "input", "-o", pdf});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Opslaan bestand " + pdf + " mislukt\n(de map of het bestand bestaat niet)"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // A refused model leaves an older file as it was.
    const std::string old = dir.path("old.pdf");
    writeFile(old, "old");
    EXPECT_EQ(runCli({"picture", dir.path("nothing.vdt"), "-o", old}).exitCode, 1);
    EXPECT_EQ(readFile(old), "old");
}

}  // namespace
}  // namespace velda::cli::test

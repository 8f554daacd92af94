/*
 * Checks the climate reader against the shipped data file, against a hand-made table and against a
 * list of faulty texts. The valid and faulty texts both grow from one generated twelve-month
 * table, in which a single line is added, dropped or replaced. The faults are compared by their
 * full message, so a change of wording in the reader's messages also shows up here.
 */
#include "core/solver/climate_table.h"

#include <gtest/gtest.h>

#include "core/model/line_reader.h"

namespace velda {
namespace {

// Writes month m on line m, as in "3 3.5 80" for March, so a test can address a month by its line
// number.
std::string twelveMonths()
{
    std::string t;
    for (int m = 1; m <= 12; ++m) t += std::to_string(m) + " " + std::to_string(m) + ".5 80\n";
    return t;
}

TEST(ClimateTable, ShippedDeBiltFileIsTheBuiltInTable)
{
    MonthlyClimate c;
    // The path starts at the source directory given by the build, so the test doesn't depend on
    // the working directory.
    const FileResult r = readClimateFile(std::string(VELDA_SOURCE_DIR) + "/data/DeBilt.klimaat", c);
    ASSERT_TRUE(r.ok()) << r.text();
    EXPECT_EQ(c.name, deBiltClimate().name);
    for (int m = 0; m < 12; ++m) {
        EXPECT_DOUBLE_EQ(c.months[size_t(m)].temperature, deBiltClimate().months[size_t(m)].temperature) << m;
        EXPECT_DOUBLE_EQ(c.months[size_t(m)].humidity, deBiltClimate().months[size_t(m)].humidity) << m;
    }
}

TEST(ClimateTable, ReadsCommentsNamesCommasAndAnyOrder)
{
    MonthlyClimate c;
    // Month 12 stands ahead of month 1 to show that the order is free. Its decimal comma and the
    // \r\n endings are tested along with it, while the generated rows end in a plain \n.
    const std::string text = "# eigen tabel\r\n\r\nnaam=Eindhoven\r\n12 -1,5 90\r\n" + twelveMonths().substr(0);
    // Month 12 twice would be refused; take the list without its last line.
    const std::string body = text.substr(0, text.rfind("12 12.5 80\n"));
    ASSERT_TRUE(readClimateText(body, "e.klimaat", c).ok()) << readClimateText(body, "e.klimaat", c).text();
    EXPECT_EQ(c.name, "Eindhoven");
    EXPECT_DOUBLE_EQ(c.months[11].temperature, -1.5);
    EXPECT_DOUBLE_EQ(c.months[0].temperature, 1.5);
    EXPECT_DOUBLE_EQ(c.months[0].humidity, 80);
}

// Each fault names the file and its line (or the month that is missing), and leaves the table
// as it was.
TEST(ClimateTable, FaultsNameTheLine)
{
    const std::string good = twelveMonths();
    // Swaps the text of one line, counted from 1, and keeps its newline, so the other lines keep
    // their numbers.
    auto replaced = [&](int line, const std::string& by) {
        std::string t = good;
        size_t at = 0;
        for (int i = 1; i < line; ++i) at = t.find('\n', at) + 1;
        return t.replace(at, t.find('\n', at) - at, by);
    };
    const std::pair<std::string, std::string> cases[] = {
        {replaced(3, "3 5 101"),
         "Fout in klimaatbestand k.klimaat\nLijn 3: relatieve vochtigheid 101 % ligt buiten 0 tot 100 %"},
        {replaced(2, "2 -61 80"),
         "Fout in klimaatbestand k.klimaat\nLijn 2: temperatuur -61 °C ligt buiten -60 tot 60 °C"},
        {replaced(4, "13 5 80"), "Fout in klimaatbestand k.klimaat\nLijn 4: maand 13 bestaat niet"},
        {replaced(5, "4 5 80"), "Fout in klimaatbestand k.klimaat\nLijn 5: maand 4 komt twee keer voor"},
        {replaced(6, "6 5"),
         "Fout in klimaatbestand k.klimaat\nLijn 6: verwacht maand, temperatuur [°C] en relatieve vochtigheid [%]"},
        {replaced(7, "7 vijf 80"),
         "Fout in klimaatbestand k.klimaat\nLijn 7: verwacht maand, temperatuur [°C] en relatieve vochtigheid [%]"},
        {replaced(8, "# augustus vergeten"), "Fout in klimaatbestand k.klimaat\nMaand 8 ontbreekt"},
        {"", "Fout in klimaatbestand k.klimaat\nMaand 1 ontbreekt"},
    };
    for (const auto& [text, message] : cases) {
        MonthlyClimate c = deBiltClimate();
        const FileResult r = readClimateText(text, "k.klimaat", c);
        EXPECT_FALSE(r.ok()) << message;
        EXPECT_EQ(r.text(), message);
        EXPECT_DOUBLE_EQ(c.months[0].temperature, deBiltClimate().months[0].temperature);
    }
    MonthlyClimate c;
    EXPECT_EQ(readClimateFile("/no/such/file.klimaat", c).status, FileStatus::CannotOpen);
}

}  // namespace
}  // namespace velda

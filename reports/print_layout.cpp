/*
 * Works out where the text and the header go on a printed page and composes the header's date and
 * page label. The text area comes out in twips but the header frame in device pixels, so a caller
 * must convert one before relating it to the other.
 */
#include "reports/print_layout.h"

#include <cstdio>

namespace velda {

namespace {
constexpr int kTwipsPerInch = 1440;

// Multiplies in 64 bits, as a 32-bit product would overflow from about 1.49 million pixels. The
// division truncates: 6814 pixels at 600 dpi give 16353. A resolution of zero or less gives 0.
int toTwips(int pixels, int dpi) { return dpi > 0 ? int(static_cast<long long>(pixels) * kTwipsPerInch / dpi) : 0; }

std::string twoDigits(int v) { return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10); }
}  // namespace

PrintRect printTextArea(const PrintableArea& a)
{
    return {toTwips(a.pixels.left, a.dpiX) + kTwipsPerInch / 2, toTwips(a.pixels.top, a.dpiY) + kTwipsPerInch,
            toTwips(a.pixels.right, a.dpiX) - kTwipsPerInch / 2, toTwips(a.pixels.bottom, a.dpiY) - kTwipsPerInch / 2};
}

PrintRect printHeaderFrame(const PrintableArea& a, int letterHeight)
{
    // The text area starts a full inch down, so the frame stays clear of it only while three
    // letter heights fit in half an inch: up to 100 pixels each at 600 dpi.
    const int top = a.pixels.top + a.dpiY / 2;
    return {a.pixels.left + a.dpiX / 2, top, a.pixels.right - a.dpiX / 2, top + 3 * letterHeight};
}

std::string printHeaderDate(std::time_t when)
{
    // ctime's English names whatever the locale.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    // A time that cannot be expressed as a calendar date gives an empty string.
    if (!localtime_r(&when, &t)) return {};
    std::string day = std::to_string(t.tm_mday);
    // ctime pads the day with a blank, not a zero, unlike the time fields.
    if (day.size() < 2) day.insert(0, 1, ' ');
    return std::string(kDays[t.tm_wday % 7]) + " " + kMonths[t.tm_mon % 12] + " " + day + " " + twoDigits(t.tm_hour) +
           ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec) + " " + std::to_string(t.tm_year + 1900);
}

std::string printPageLabel(int page, int total) { return "p." + std::to_string(page) + " of " + std::to_string(total); }

}  // namespace velda

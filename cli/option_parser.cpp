/*
 * Stores each declared option as its names plus a function that takes the value, so flags, texts,
 * numbers and lists all go through one loop in parse. The typed declarations wrap their target in
 * such a function and hand it to add. Targets are held by reference or pointer and written during
 * parse, so they must outlive the parser's use. Arguments are applied as they are met, so those
 * before a refusal have already changed their targets.
 */
#include "cli/option_parser.h"

#include <cmath>

#include "cli/cli_command.h"

namespace velda::cli {

double parseNumber(const std::string& option, const std::string& text)
{
    // Counts the characters that stod consumed. "1.5x" gives 3 of 4 and is refused; a text it
    // cannot convert, or one out of range such as "1e999", throws and ends up as 0.
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The finiteness test is needed because stod itself accepts "inf" and "nan".
    if (used == 0 || used != text.size() || !std::isfinite(value))
        throw UsageError(option + " expects a number, not '" + text + "'");
    return value;
}

std::optional<int> parseWholeNumber(const std::string& text)
{
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // "2.5" stops after 1 of 3 characters, so it is refused rather than cut to 2.
    if (used == 0 || used != text.size()) return std::nullopt;
    return value;
}

OptionParser& OptionParser::add(OptionNames names, bool takesValue, std::function<void(const std::string&)> take)
{
    m_options.push_back(Option{std::move(names.names), takesValue, false, std::move(take)});
    return *this;
}

OptionParser& OptionParser::flag(OptionNames names, bool& target, bool value)
{
    return add(std::move(names), false, [&target, value](const std::string&) { target = value; });
}

OptionParser& OptionParser::value(OptionNames names, std::function<void(const std::string&)> take)
{
    return add(std::move(names), true, std::move(take));
}

OptionParser& OptionParser::value(OptionNames names, std::string& target)
{
    return add(std::move(names), true, [&target](const std::string& v) { target = v; });
}

OptionParser& OptionParser::number(OptionNames names, double& target)
{
    // Copied before names is moved away on the next line. A bad value is therefore reported under
    // the first declared name, whichever spelling was typed.
    const std::string name = names.names.front();
    return add(std::move(names), true, [&target, name](const std::string& v) { target = parseNumber(name, v); });
}

OptionParser& OptionParser::number(OptionNames names, std::optional<double>& target)
{
    const std::string name = names.names.front();
    return add(std::move(names), true, [&target, name](const std::string& v) { target = parseNumber(name, v); });
}

OptionParser& OptionParser::wholeNumber(OptionNames names, int& target, int low, int high)
{
    const std::string name = names.names.front();
    return add(std::move(names), true, [&target, name, low, high](const std::string& text) {
        const std::optional<int> v = parseWholeNumber(text);
        if (!v || *v < low || *v > high)
            throw UsageError(name + " expects a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high));
        target = *v;
    });
}

OptionParser& OptionParser::values(OptionNames names, std::vector<std::string>& target)
{
    return add(std::move(names), true, [&target](const std::string& v) { target.push_back(v); });
}

OptionParser& OptionParser::once()
{
    // Marks the option added last, so once() must directly follow its option; before the first one
    // it does nothing.
    if (!m_options.empty()) m_options.back().once = true;
    return *this;
}

OptionParser& OptionParser::positional(std::string& target)
{
    m_positionals.push_back(&target);
    return *this;
}

std::string OptionParser::text(const std::string& wording, const std::string& argument) const
{
    std::string out;
    for (char c : wording)
        if (c == '@')
            out += argument;
        else
            out += c;
    return out;
}

void OptionParser::parse(const std::vector<std::string>& args) const
{
    std::vector<bool> given(m_options.size(), false);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* option = nullptr;
        for (const Option& o : m_options)
            for (const std::string& name : o.names)
                if (a == name) option = &o;
        if (option) {
            // The position in m_options doubles as the index into given, so all spellings of an
            // option share one "seen" mark.
            const size_t k = size_t(option - m_options.data());
            if (option->once && given[k]) throw UsageError(text(m_wording.repeated, a));
            given[k] = true;
            if (!option->takesValue) {
                option->take(std::string());
                continue;
            }
            if (i + 1 >= args.size()) throw UsageError(text(m_wording.missingValue, a));
            // Steps over the value as well, so it is never matched against the option names: "-o
            // -x.rtf" stores "-x.rtf".
            option->take(args[++i]);
            continue;
        }
        if ((!a.empty() && a[0] == '-') || m_positionals.empty()) throw UsageError(text(m_wording.unknown, a));
        std::string* free = nullptr;
        // An empty string is the mark of an unfilled positional, so targets must start empty. An
        // empty argument leaves its slot open, and the check after the loop then refuses the line.
        for (std::string* p : m_positionals)
            if (!free && p->empty()) free = p;
        if (!free) throw UsageError(m_wording.extraPositional);
        *free = a;
    }
    for (const std::string* p : m_positionals)
        if (p->empty()) throw UsageError(m_wording.missingPositional);
}

}  // namespace velda::cli

#pragma once
// The command line of a velda-cli command: the command declares its flags, its options with a
// value and its positional arguments, and one pass over the arguments fills them in, or refuses
// the line with a UsageError (exit 2).
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velda::cli {

/// A number given to `option`, finite and written whole ("12.5", "1e3"); throws UsageError otherwise.
double parseNumber(const std::string& option, const std::string& text);

/// The whole number that the whole text writes ("12", "-3"), or empty (also beyond int).
std::optional<int> parseWholeNumber(const std::string& text);

/// The names of one option: one ("--kind") or several that mean the same ("-o", "--output").
struct OptionNames {
    OptionNames(const char* name) : names{name} {}
    OptionNames(std::initializer_list<const char*> list) : names(list.begin(), list.end()) {}
    std::vector<std::string> names;
};

/// The texts of a command's refusals of its command line, in its own words; '@' stands for the
/// argument as given.
struct OptionWording {
    std::string missingValue = "@ expects a value";
    std::string unknown = "unknown option '@'";
    std::string repeated = "@ may be given only once";
    std::string missingPositional = "expects one model file";
    std::string extraPositional = "expects one model file";
};

class OptionParser {
public:
    OptionParser() = default;
    explicit OptionParser(OptionWording wording) : m_wording(std::move(wording)) {}

    /// A flag: `target` becomes `value` when it is given.
    OptionParser& flag(OptionNames names, bool& target, bool value = true);
    /// An option whose value (the next argument, whatever it is) goes to `take`, which converts
    /// it and may refuse it by throwing.
    OptionParser& value(OptionNames names, std::function<void(const std::string&)> take);
    /// An option whose value is a text.
    OptionParser& value(OptionNames names, std::string& target);
    /// An option whose value is a number (parseNumber).
    OptionParser& number(OptionNames names, double& target);
    OptionParser& number(OptionNames names, std::optional<double>& target);
    /// An option whose value is a whole number from `low` to `high` ("--case expects a whole
    /// number from 1 to 4").
    OptionParser& wholeNumber(OptionNames names, int& target, int low, int high);
    /// An option that may be given many times, each value added to `target` in order.
    OptionParser& values(OptionNames names, std::vector<std::string>& target);
    /// The option declared last may be given only once; otherwise a later one wins.
    OptionParser& once();
    /// The next positional argument, required: an argument that is no option fills the first
    /// positional still empty; one beyond them, or a required one missing, is refused.
    OptionParser& positional(std::string& target);

    /// Takes the arguments in order, converting each option's value as it comes; throws
    /// UsageError (or what a conversion throws) at the first refusal.
    void parse(const std::vector<std::string>& args) const;

private:
    struct Option {
        std::vector<std::string> names;
        bool takesValue = false;
        bool once = false;
        std::function<void(const std::string&)> take;
    };
    OptionParser& add(OptionNames names, bool takesValue, std::function<void(const std::string&)> take);
    std::string text(const std::string& wording, const std::string& argument) const;

    OptionWording m_wording;
    std::vector<Option> m_options;
    std::vector<std::string*> m_positionals;
};

}  // namespace velda::cli

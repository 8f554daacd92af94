#include "core/solver/thread_choice.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace velda {

std::optional<int> threadsFromEnvironmentValue(std::string_view value)
{
    const auto notSpace = [](char c) { return c != ' ' && c != '\t'; };
    const auto first = std::find_if(value.begin(), value.end(), notSpace);
    value.remove_prefix(size_t(first - value.begin()));
    value = value.substr(0, value.find(','));
    while (!value.empty() && !notSpace(value.back())) value.remove_suffix(1);
    int count = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (ec != std::errc() || end != value.data() + value.size() || count < 1) return std::nullopt;
    return count;
}

ParallelSettings calculationParallelism(int requested)
{
    const int processors = availableProcessors();
    int threads = processors;
    const char* env = std::getenv("OMP_NUM_THREADS");
    if (const std::optional<int> set = env ? threadsFromEnvironmentValue(env) : std::nullopt)
        threads = *set;
    else if (requested > 0)
        threads = requested;
    ParallelSettings p;
    p.threads = std::clamp(threads, 1, processors);
    return p;
}

}  // namespace velda

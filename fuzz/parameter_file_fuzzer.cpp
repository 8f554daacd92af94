// Feeds arbitrary bytes to the parameter file reader (Kerno.prm) and checks that the parameters
// it makes of them are written and read back to the same file, and that no value it keeps is one
// the reader would refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/model/parameter_file.h"

using namespace velda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParameterSet p;
    applyParameterText(p, std::string_view(reinterpret_cast<const char*>(data), size));
    if (p.capacities.mcrd < 1 || p.capacities.mblk < 1 || p.capacities.mfac < 1 || !(p.grun > 0) ||
        p.settings.cycl < 1 || p.settings.iter < 1 || p.dect < 0 || p.decq < 0 || p.thrd < 0 ||
        (p.drag != 0 && p.drag != 1) || p.prec < 0 || p.prec > 2)
        std::abort();
    const std::string written = parameterFileText(p);

    ParameterSet again;
    applyParameterText(again, written);
    if (parameterFileText(again) != written) std::abort();
    // Reading the file over other parameters gives the same: the file names every field.
    applyParameterText(p, written);
    if (parameterFileText(p) != written) std::abort();
    return 0;
}

#include "reports/block_intervals.h"

#include "core/model/model_store.h"

namespace velda {

std::array<std::vector<double>, 3> blockIntervals(const ModelStore& store)
{
    std::array<std::vector<double>, 3> out;
    for (int a = 0; a < 3; ++a) {
        const Axis& axis = store.axis(a);
        std::vector<bool> split(size_t(axis.n) + 1, false);
        for (const Block* b = store.blockBegin(); b != store.blockEnd(); ++b) {
            const int lo = a == 0 ? b->x1 : a == 1 ? b->y1 : b->z1;
            const int hi = a == 0 ? b->x2 : a == 1 ? b->y2 : b->z2;
            for (int p : {lo, hi})
                if (p > 0 && p < axis.n) split[size_t(p)] = true;
        }
        double length = 0;
        for (int i = 0; i < axis.n; ++i) {
            length += axis.w[size_t(i)];
            if (i + 1 == axis.n || split[size_t(i) + 1]) {
                out[size_t(a)].push_back(length);
                length = 0;
            }
        }
    }
    return out;
}

}  // namespace velda

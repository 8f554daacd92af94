#pragma once
// Where the pattern fills come from: the pattern list of the program, by pattern number.
#include "graphics/surface.h"

namespace velda {

class PatternSource {
public:
    virtual ~PatternSource() = default;
    /// The brush of pattern `number`; false when there is no such pattern.
    virtual bool brush(int number, PatternBrush& out) const = 0;
};

}  // namespace velda

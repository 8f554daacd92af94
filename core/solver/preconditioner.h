#pragma once
// What the conjugate-gradient loop asks of a preconditioner M ≈ A: set-up from the current
// coefficients, z := M⁻¹·r with M⁻¹ symmetric positive definite, and the bytes it holds.
#include <cstddef>

namespace velda {

class InterruptionPoll;

class Preconditioner {
public:
    virtual ~Preconditioner() = default;
    /// Builds the preconditioner from the matrix's current coefficients. Throws
    /// CalculationInterrupted from a poll.
    virtual void setup(InterruptionPoll* poll) = 0;
    /// z := M⁻¹·r; returns r·z.
    virtual double apply(const double* r, double* z) const = 0;
    /// Bytes held, beside the matrix.
    virtual size_t bytes() const = 0;
    /// The loop now shares its work over `threads` threads (it follows the machine's load); a
    /// preconditioner whose results do not depend on the count may follow. By default it keeps
    /// the threads it was made with.
    virtual void followThreads(int threads) { (void)threads; }
};

}  // namespace velda

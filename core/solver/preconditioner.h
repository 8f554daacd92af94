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
    /// A vector of the system's size that the caller neither reads nor writes from the start of a
    /// call of apply to its end: the preconditioner may take it as work storage in place of one
    /// of its own (null gives the use back). It must stay valid while it is lent. By default it
    /// is not used.
    virtual void lendWorkVector(double* v) { (void)v; }
};

}  // namespace velda

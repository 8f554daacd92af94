#pragma once
// Which preconditioner a calculation's conjugate gradients use: the one that Kerno.prm's prec
// asks for, or, by default, the faster one for the model's size.
#include <cstdint>

namespace velda {

/// The values of Kerno.prm prec and of CalculationOptions::preconditioner.
inline constexpr int kPreconditionerAuto = 0;
inline constexpr int kPreconditionerIncompleteCholesky = 1;
inline constexpr int kPreconditionerMultigrid = 2;

/// From this many unknowns on, the program's choice is the multigrid preconditioner. Below it
/// the incomplete Cholesky factor is about as fast on many threads, faster on one, and needs
/// less memory: its set-up is almost free, while the multigrid's set-up takes more than half of
/// the multigrid calculation there. Measured with solver_bench (the balcony, whole calculations,
/// medians of 5 runs) on a quiet 15-core machine, multigrid time over IC(0) time, the program's
/// thread choice (13 to 15 threads): 0.86 at 0.12 M nodes, 0.94 at 0.23 M, 0.86 at 0.39 M, 0.77
/// at 0.55 M, 0.65 at 0.80 M, 0.56 at 1.05 M, 0.43 at 4.1 M, 0.34 at 8.0 M; on 1 thread 1.46 at
/// 0.12 M, 1.24 at 0.23 M, 1.00 at 0.39 M, 0.91 at 0.55 M, 0.87 at 0.80 M; beside 8 busy
/// processes (7 threads) 0.62 at 1.05 M. The choice takes the multigrid where it is at least as
/// fast on one thread as IC(0) and faster on many.
inline constexpr int64_t kMultigridFromNodes = 400000;

/// The preconditioner for `requested` (0 the program's choice, 1 IC(0), 2 multigrid) and a
/// system of `nodes` unknowns. The program's choice falls back to IC(0) when the multigrid levels
/// would not fit in memory (`multigridFits` false); an explicit request is kept as it is.
int choosePreconditioner(int requested, int64_t nodes, bool multigridFits = true);

}  // namespace velda

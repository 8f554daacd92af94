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
/// the incomplete Cholesky factor is faster: its set-up is almost free, while the multigrid's
/// set-up takes more than half of the multigrid calculation there. Measured with solver_bench
/// (the balcony, whole calculations, medians of 3 runs, the program's thread choice) on the
/// quiet 16-core machine (load average 0.7 to 9.5, 12 to 16 threads), multigrid time over IC(0)
/// time: 1.10 at 0.55 M nodes, 1.07 at 1.05 M, 0.88 at 1.6 M, 0.82 at 2.1 M, 0.72 at 4.1 M, 0.64
/// at 8.0 M; while other work kept it busy (load average 15 to 25, 1 to 16 threads) 1.25 at
/// 1.05 M, 0.83 at 4.1 M, 0.58 at 8.0 M, 0.54 at 12 M.
inline constexpr int64_t kMultigridFromNodes = 1500000;

/// The preconditioner for `requested` (0 the program's choice, 1 IC(0), 2 multigrid) and a
/// system of `nodes` unknowns. The program's choice falls back to IC(0) when the multigrid levels
/// would not fit in memory (`multigridFits` false); an explicit request is kept as it is.
int choosePreconditioner(int requested, int64_t nodes, bool multigridFits = true);

}  // namespace velda

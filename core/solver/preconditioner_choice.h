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
/// the incomplete Cholesky factor is as fast or faster: its set-up is almost free, while the
/// multigrid set-up takes about half of the multigrid calculation. Measured with solver_bench
/// (the balcony, whole calculations, medians of 3 runs, the program's thread choice) on a shared
/// 16-core machine at load average 23 to 29, multigrid time over IC(0) time: 1.09 at 0.55 M
/// nodes, 0.96 at 1.05 M, 0.95 at 1.6 M, 0.79 at 2.1 M, 0.67 at 3.2 M; at 16 threads on the idle
/// machine (set-up and solve alone, multigrid_bench) 1.19 at 1 M and 0.60 at 4 M.
inline constexpr int64_t kMultigridFromNodes = 1000000;

/// The preconditioner for `requested` (0 the program's choice, 1 IC(0), 2 multigrid) and a
/// system of `nodes` unknowns. The program's choice falls back to IC(0) when the multigrid levels
/// would not fit in memory (`multigridFits` false); an explicit request is kept as it is.
int choosePreconditioner(int requested, int64_t nodes, bool multigridFits = true);

}  // namespace velda

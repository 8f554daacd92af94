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
/// the incomplete Cholesky factor is faster on an idle machine: its set-up is almost free and
/// its iterations scale with the threads, while a multigrid cycle costs about ten of them and
/// its set-up about half of the multigrid calculation. Measured with solver_bench (the balcony,
/// whole calculations, medians of 3 runs, the program's thread choice), multigrid time over IC(0)
/// time at 0.23, 1.05, 4.1 and 8.0 M nodes: 2.59, 2.70, 1.10, 1.10 on the quiet 16-core machine
/// (load average 6 to 12, 14 to 16 threads); 1.63, 0.78, 0.60, 0.70 while other work kept it busy
/// (load average 17 to 28, 1 to 11 threads). So from 8 M nodes the multigrid costs at most a
/// tenth more on an idle machine and saves a third on a busy one; beyond, IC(0) needs ever more
/// iterations (200 at 4 M, 243 at 8 M) and the multigrid stays at 10.
inline constexpr int64_t kMultigridFromNodes = 8000000;

/// The preconditioner for `requested` (0 the program's choice, 1 IC(0), 2 multigrid) and a
/// system of `nodes` unknowns. The program's choice falls back to IC(0) when the multigrid levels
/// would not fit in memory (`multigridFits` false); an explicit request is kept as it is.
int choosePreconditioner(int requested, int64_t nodes, bool multigridFits = true);

}  // namespace velda

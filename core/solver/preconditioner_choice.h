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
/// the incomplete Cholesky factor is as fast or faster, and needs less memory: its set-up is
/// almost free, while the multigrid's set-up takes more than half of the multigrid calculation
/// there. Measured with solver_bench (the balcony, whole calculations, medians of 3 to 5 runs,
/// the program's thread choice) on a quiet 8-core machine (load average 2.8 to 5, 7 to 8
/// threads), multigrid time over IC(0) time: 1.18 to 1.24 at 0.23 M nodes, 1.04 at 0.55 M, 0.98
/// at 0.80 M, 0.91 to 1.01 at 1.05 M, 0.83 at 1.6 M, 0.69 at 4.1 M, 0.60 at 8.0 M; beside 8 busy
/// processes (1 thread) 0.93 to 1.06 at 1.05 M and 0.59 to 0.69 at 4.1 M. The shipped example
/// balcony refined to 1.63 M nodes (velda-cli solve) took about as long with either. The
/// choice takes the multigrid where it is clearly the faster on both.
inline constexpr int64_t kMultigridFromNodes = 1500000;

/// The preconditioner for `requested` (0 the program's choice, 1 IC(0), 2 multigrid) and a
/// system of `nodes` unknowns. The program's choice falls back to IC(0) when the multigrid levels
/// would not fit in memory (`multigridFits` false); an explicit request is kept as it is.
int choosePreconditioner(int requested, int64_t nodes, bool multigridFits = true);

}  // namespace velda

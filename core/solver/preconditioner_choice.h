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
/// the incomplete Cholesky factor is faster: its set-up is almost free and its iterations cheap,
/// while the multigrid set-up takes about as long as the whole IC(0) calculation at a million
/// nodes. Measured with solver_bench (balcony slab, whole calculation, median of 3 runs, 16
/// threads): see the README's solver section.
inline constexpr int64_t kMultigridFromNodes = 2000000;

/// The preconditioner for `requested` (0 the program's choice, 1 IC(0), 2 multigrid) and a
/// system of `nodes` unknowns. The program's choice falls back to IC(0) when the multigrid levels
/// would not fit in memory (`multigridFits` false); an explicit request is kept as it is.
int choosePreconditioner(int requested, int64_t nodes, bool multigridFits = true);

}  // namespace velda

/*
 * Returns an explicit 1 or 2 unchanged, even if multigridFits is false; otherwise 1500000 nodes
 * already suffice for multigrid.
 */
#include "core/solver/preconditioner_choice.h"

namespace velda {

int choosePreconditioner(int requested, int64_t nodes, bool multigridFits)
{
    if (requested == kPreconditionerIncompleteCholesky || requested == kPreconditionerMultigrid) return requested;
    return nodes >= kMultigridFromNodes && multigridFits ? kPreconditionerMultigrid : kPreconditionerIncompleteCholesky;
}

}  // namespace velda

#pragma once
// Whether a calculation fits in memory: an estimate of its work arrays from the node count, held
// against the memory that the system has available, so that a model too large is refused with a
// message before the kernel ends the process without one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/solver/preconditioner_choice.h"

namespace velda {

class ModelStore;

/// Bytes of the cell grid (2 per cell) and the node grid (4 per grid point) of a model of
/// nx x ny x nz cells.
uint64_t gridBytes(int nx, int ny, int nz);

/// Bytes that a calculation of `nodes` unknowns takes on top of its grids: the matrix, the
/// vectors of the iteration, the preconditioner (`kPreconditionerMultigrid`: the multigrid
/// levels, otherwise the incomplete Cholesky factor), the temperature field, and with several
/// cycles the previous cycle's field; a few kilobytes more for the smallest models.
uint64_t calculationBytes(int64_t nodes, bool zones, bool cycles,
                          int preconditioner = kPreconditionerIncompleteCholesky);

/// A lower bound of the node count from the blocks alone, before anything is painted: the
/// corners of the largest material block that no later block of a non-conducting colour
/// overlaps, or the cells of a material block that such later blocks leave at least.
int64_t nodeCountLowerBound(const ModelStore& store);

/// The memory the system has available for this process in bytes: the smallest of MemAvailable
/// of /proc/meminfo, what the address-space limit (RLIMIT_AS) leaves and what the memory limits
/// of the process's control group (version 1 or 2) leave; empty when none is known.
std::optional<uint64_t> availableMemory();

/// What the memory limits leave of the control group that `selfCgroup` (the text of
/// /proc/self/cgroup) names and of its ancestors, with the groups mounted at `root`
/// (/sys/fs/cgroup): version 2's memory.max less memory.current, version 1's
/// memory/…/memory.limit_in_bytes less memory.usage_in_bytes; empty when no group has a limit.
std::optional<uint64_t> controlGroupRoom(std::string_view selfCgroup, const std::string& root);

/// MemAvailable in bytes from the text of /proc/meminfo; empty when it is missing.
std::optional<uint64_t> parseMemAvailable(std::string_view meminfo);

/// The message "Onvoldoende geheugen" with the estimate, when `needed` bytes exceed `available`;
/// empty when they fit or when the available memory is unknown.
std::optional<std::string> memoryRefusal(uint64_t needed, std::optional<uint64_t> available);

/// A byte count for people: "148 GB", "2.1 GB", "640 MB".
std::string byteCountText(uint64_t bytes);

}  // namespace velda

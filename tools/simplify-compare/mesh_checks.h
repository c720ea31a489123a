#pragma once
// Checks of a simplified mesh that judge vertices by position, as a renderer sees them: split
// vertices (seams, files written per face or per corner) count as one point.
#include <cstdint>
#include <span>
#include <vector>

#include "mesh/simplifier_types.h"

namespace simplify_compare {

// Edges used by exactly one face, two corners at one position being one vertex. Faces without
// area (below) have no edges.
std::size_t OpenEdgesByPosition(std::span<const Sindrel::Float3> positions, std::span<const std::uint32_t> indices);
// Faces two of whose corners lie at one position.
std::size_t FacesAtOnePosition(std::span<const Sindrel::Float3> positions, std::span<const std::uint32_t> indices);
// The most vertices that faces use at any one position.
std::size_t LargestCoincidentGroup(std::span<const Sindrel::Float3> positions, std::span<const std::uint32_t> indices);

// A build kept what was asked: something, at most the target, and no fewer than the target
// less what one position's vertices, which leave together, can take away.
bool ReachedVertexBudget(std::size_t target, std::size_t kept, std::size_t largestGroup);
// meshoptimizer reached its triangle target (it may stop short where topology forbids more).
bool ReachedTriangleBudget(std::size_t target, std::size_t achieved);

}  // namespace simplify_compare

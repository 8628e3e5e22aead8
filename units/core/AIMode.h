#pragma once

namespace kx {

// What a unit does before it has seen an enemy: stand, or wander about.
enum class AIMode { GUARD = 0, PATROL = 1 };

} // namespace kx

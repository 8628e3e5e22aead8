#pragma once

namespace kx {

// Registers every scene and template the game ships with. Call once before the first scene load.
void registerContent();

// The scene the game opens with.
inline constexpr const char* kStartUpScene = "StartUp";

} // namespace kx

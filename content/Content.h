#pragma once

namespace kx {

// Registers every scene and template the game ships with, and sets the running engine's physics
// layers. Call after creating an engine, before its first scene load.
void registerContent();

// The scene the game opens with.
inline constexpr const char* kStartUpScene = "StartUp";

} // namespace kx

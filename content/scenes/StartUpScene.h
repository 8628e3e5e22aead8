#pragma once

namespace kx {

// "StartUp": fills the process-wide tables (settings defaults, text table, progress store,
// template catalogue), shows the logo and opens the main menu.
void registerStartUpScene();

} // namespace kx

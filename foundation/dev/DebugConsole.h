#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

#include <string>

namespace kx {

// An on-screen log for trying builds on a device, where the engine's log is out of sight.
class DebugConsole : public Component {
public:
    static inline Handle<DebugConsole> instance;
    static DebugConsole* Instance() { return instance.get(); }

    Handle<Text> console;

    void awake() override { instance = Handle<DebugConsole>(this); }

    // Adds text on a new line of the label.
    void Log(const std::string& text);
};

} // namespace kx

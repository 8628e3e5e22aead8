#pragma once

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"

#include <gtest/gtest.h>

namespace kx {

class InputTest : public ::testing::Test {
protected:
    // One frame of exactly one physics step.
    void frame() { engine.runFrame(0.02f); }

    Engine engine;
    InputDriver& driver = InputDriver::get();
};

} // namespace kx

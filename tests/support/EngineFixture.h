#pragma once
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

// Every engine-driven test starts from an empty world at time 0 and leaves one behind.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

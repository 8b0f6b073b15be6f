#pragma once
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFiles.h"

// A fresh world with its own data folder (stored settings start empty).
class ConsentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(folder.path());
        engine::Prefs::ReloadForTesting();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::DataFolder::SetOverride({});
        engine::Prefs::ReloadForTesting();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::step(1.0f / 60.0f);
    }
    test_support::TempFolder folder;
};

// The same, with a scripted SDK (`Sdk`) as the current `Plugin` for the length of the test.
template <typename Plugin, typename Sdk>
class ConsentTestWith : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        Plugin::SetCurrent(&plugin);
    }
    void TearDown() override {
        Plugin::SetCurrent(nullptr);
        ConsentTest::TearDown();
    }
    Sdk plugin;
};

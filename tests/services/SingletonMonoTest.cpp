/*
 * Checks how a SingletonMono finds, copies or creates its one instance, and how Coroutines runs
 * delayed actions on the persistent helper object. Popups is a small singleton that counts its own
 * set-up calls. Scene loads and destructions take effect when the engine steps, so the tests step
 * a frame before looking at the result.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "services/Coroutines.h"
#include "services/HelperMono.h"
#include "services/SingletonMono.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct Popups : Cloneable<Popups, SingletonMono<Popups>> {
    int shown = 0;
    int awakeSingletonCalls = 0;
    void AwakeSingleton() override { ++awakeSingletonCalls; }
};

// Reads the singleton from its own OnDestroy, as services do at shutdown.
bool readerSawInstance = true;
struct ReadsOnDestroy : Component {
    void OnDestroy() override { readerSawInstance = Popups::instance() != nullptr; }
};

class SingletonMonoTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // "First" is empty and serves to unload whatever came before; "WithPopups" brings a new
        // Popups each time it loads.
        SceneManager::Register("First", [] {});
        SceneManager::Register("WithPopups", [] { Object::Create("ScenePopups")->AddComponent<Popups>(); });
    }
};

}  // namespace

TEST_F(SingletonMonoTest, HelperInstanceInAnEmptySceneCreatesOnePersistentObject) {
    HelperMono* h = HelperMono::instance();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->gameObject()->name(), "HelperMono");
    EXPECT_TRUE(h->gameObject()->persistent());
    EXPECT_EQ(HelperMono::instance(), h);
    // The second read above must not have created another object.
    EXPECT_EQ(RootObjects().size(), 1u);
}

TEST_F(SingletonMonoTest, ALaterCopyInASceneRemovesItselfAndTheFirstKeepsItsState) {
    Popups* first = Popups::instance();
    first->shown = 3;
    SceneManager::LoadScene("WithPopups");
    Engine::step(0.1f);
    EXPECT_EQ(Popups::instance(), first);
    EXPECT_EQ(first->shown, 3);
    // Still one: the copy from the scene never got as far as the singleton's own set-up.
    EXPECT_EQ(first->awakeSingletonCalls, 1);
    EXPECT_EQ(FindObjectIncludingInactive("ScenePopups"), nullptr) << "the copy destroyed its own object";
    EXPECT_EQ(FindObjectsOfType<Popups>(true).size(), 1u);
}

TEST_F(SingletonMonoTest, ASceneProvidedInstanceRegistersAndSurvivesLoads) {
    SceneManager::LoadScene("WithPopups");
    Engine::step(0.1f);
    Popups* fromScene = FindObjectOfType<Popups>();
    EXPECT_EQ(Popups::instance(), fromScene);
    // Loading another scene would destroy an ordinary scene object; the instance survives because
    // registering made it persistent.
    SceneManager::LoadScene("First");
    Engine::step(0.1f);
    EXPECT_EQ(Popups::instance(), fromScene);
}

TEST_F(SingletonMonoTest, AnInactiveTemplateIsCopiedIntoAPersistentInstance) {
    Object* holder = Object::Create("Templates");
    // The inactive parent keeps the template inactive as well, so it serves as a pattern and does
    // not become the instance itself.
    holder->SetActive(false);
    Object* tmpl = Object::Create("PopupsTemplate", holder);
    tmpl->AddComponent<Popups>()->shown = 7;

    Popups* p = Popups::instance();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->gameObject(), tmpl);
    EXPECT_EQ(p->gameObject()->name(), "PopupsTemplate");
    // The 7 was set on the template, so the copy takes over field values as well as the name.
    EXPECT_EQ(p->shown, 7);
    EXPECT_TRUE(p->gameObject()->persistent());
}

TEST_F(SingletonMonoTest, NotRecreatedDuringTheFrameItWasDestroyedIn) {
    Popups* p = Popups::instance();
    Object* reader = Object::Create("Reader");
    reader->AddComponent<ReadsOnDestroy>();
    Destroy(p->gameObject());
    Destroy(reader);  // destroyed after the singleton, in the same frame
    // Starts as true, so that false afterwards proves that OnDestroy ran and found no instance.
    readerSawInstance = true;
    Engine::step(0.1f);
    EXPECT_FALSE(readerSawInstance);
    EXPECT_TRUE(FindObjectsOfType<Popups>(true).empty()) << "reading instance in OnDestroy made no new one";
    Engine::step(0.1f);
    EXPECT_NE(Popups::instance(), nullptr) << "a later frame creates it again";
}

TEST_F(SingletonMonoTest, ActionDelayedZeroRunsOnTheNextFrame) {
    int calls = 0;
    Coroutines::ActionDelayed([&] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 0);
    Engine::step(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Coroutines::Helper()->name(), "HelperMono");
}

TEST_F(SingletonMonoTest, ActionDelayedWaitsForGameTimeAndSurvivesSceneLoads) {
    int calls = 0;
    Coroutines::ActionDelayed([&] { ++calls; }, 1.0f);
    // Five seconds pass with game time at a standstill and count for nothing. The two half seconds
    // afterwards make up the full delay, with a scene load in between that must not stop the wait.
    Time::set_timeScale(0.0f);
    Engine::run_for(5.0f);
    EXPECT_EQ(calls, 0) << "frozen game time holds the action";
    Time::set_timeScale(1.0f);
    SceneManager::LoadScene("First");
    Engine::run_for(0.5f);
    EXPECT_EQ(calls, 0);
    Engine::run_for(0.5f);
    EXPECT_EQ(calls, 1);
}

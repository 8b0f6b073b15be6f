/*
 * Exercises the scene tree and component lifecycle by stepping frames by hand and comparing the
 * hooks that ran with an exact list. Probe components append to one shared journal, so the order
 * across several objects is visible as well as the order within one. Tests clear the journal
 * between phases to look at one transition at a time. Other cases cover lookup, sibling order,
 * transforms, copying and hooks that throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

// Records every hook as "name.Hook".
class Probe : public Cloneable<Probe> {
public:
    explicit Probe(std::string n = "p") : label(std::move(n)) {}
    std::string label;
    // Runs after the Update entry is written, so hooks it triggers appear behind that entry in the
    // journal.
    std::function<void(Probe&)> onUpdate;
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override {
        journal.push_back(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

class ObjectTest : public EngineTest {
protected:
    // The journal is a global that survives from test to test. It is cleared after the base
    // set-up, so entries made before or during that do not count.
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(ObjectTest, LifecycleRunsInOrderFromCreationToDestroy) {
    Object* o = Object::Create("A");
    o->AddComponent<Probe>("a");
    // Awake and OnEnable run inside AddComponent, while Start waits for the first step.
    EXPECT_EQ(journal, (Lines{"a.Awake", "a.OnEnable"}));
    Engine::step(1.0f / 60);
    Engine::step(1.0f / 60);
    EXPECT_EQ(journal, (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));

    journal.clear();
    o->SetActive(false);
    Engine::step(1.0f / 60);
    o->SetActive(true);
    // The step taken while inactive adds nothing. OnEnable comes back directly from SetActive,
    // without a second Awake.
    EXPECT_EQ(journal, (Lines{"a.OnDisable", "a.OnEnable"}));

    journal.clear();
    Destroy(o);
    EXPECT_TRUE(journal.empty()) << "destroy waits for the end of the frame";
    Engine::step(1.0f / 60);
    // The object still gets its Update in the frame that destroys it, and OnDisable comes before
    // OnDestroy.
    EXPECT_EQ(journal, (Lines{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectTest, ObjectCreatedDuringUpdateStartsAndUpdatesNextFrame) {
    Object* spawner = Object::Create("Spawner");
    auto* p = spawner->AddComponent<Probe>("s");
    p->onUpdate = [](Probe& self) {
        // The childCount check limits the spawner to one child, otherwise each frame would add
        // another.
        if (self.gameObject()->childCount() == 0) Object::Create("Child", self.gameObject())->AddComponent<Probe>("c");
    };
    Engine::step(0.1f);
    // The child wakes in the middle of the spawner's Update, but gets neither Start nor Update in
    // this frame.
    EXPECT_EQ(journal, (Lines{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "c.Awake", "c.OnEnable"}));
    journal.clear();
    Engine::step(0.1f);
    // Pending Start calls run before the frame's updates, so c.Start precedes even the older
    // spawner's Update.
    EXPECT_EQ(journal, (Lines{"c.Start", "s.Update", "c.Update"}));
}

TEST_F(ObjectTest, InactiveObjectWakesOnlyWhenActivated) {
    Object* parent = Object::Create("Parent");
    // Only the parent is switched off. The child's own flag is untouched, yet its component does
    // not even get Awake until the whole chain above it is active.
    parent->SetActive(false);
    Object* child = Object::Create("Child", parent);
    child->AddComponent<Probe>("c");
    Engine::step(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    Engine::step(0.1f);
    EXPECT_EQ(journal, (Lines{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
}

TEST_F(ObjectTest, DisabledComponentSkipsUpdateAndStart) {
    Object* o = Object::Create("A");
    auto* p = o->AddComponent<Probe>("a");
    p->set_enabled(false);
    Engine::step(0.1f);
    // Awake and OnEnable had already run inside AddComponent, so disabling adds OnDisable, and the
    // pending Start is held back.
    EXPECT_EQ(journal, (Lines{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    journal.clear();
    p->set_enabled(true);
    Engine::step(0.1f);
    // The postponed Start is not lost: it runs in the first frame after enabling, just before
    // Update.
    EXPECT_EQ(journal, (Lines{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(ObjectTest, WeakReferencesReadNullAfterEndOfFrameDestroy) {
    Object* parent = Object::Create("Parent");
    Object* child = Object::Create("Child", parent);
    auto* probe = child->AddComponent<Probe>();
    Ref<Object> parentRef = parent, childRef = child;
    Ref<Probe> probeRef = probe;

    // Destroying the parent takes the child and its component along, which is why all three
    // references turn null together.
    Destroy(parent);
    EXPECT_TRUE(parentRef && childRef && probeRef) << "still alive until the frame ends";
    Engine::step(0.1f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_TRUE(RootObjects().empty());
}

TEST_F(ObjectTest, DestroyingAComponentKeepsItsObject) {
    Object* o = Object::Create("A");
    auto* p = o->AddComponent<Probe>("a");
    Ref<Probe> ref = p;
    Destroy(p);
    Engine::step(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(journal.back(), "a.OnDestroy");
}

TEST_F(ObjectTest, FindsByNameAndPath) {
    Object* canvas = Object::Create("Canvas");
    Object* layout = Object::Create("Layout", canvas);
    Object* share = Object::Create("Share", layout);
    Object* hidden = Object::Create("Hidden", layout);
    hidden->SetActive(false);

    // The path starts below the object it is called on, so Canvas itself is not named. The global
    // FindObject takes the path from the root, or a bare name at any depth.
    EXPECT_EQ(canvas->Find("Layout/Share"), share);
    EXPECT_EQ(canvas->Find("Layout/Hidden"), hidden) << "relative find sees inactive children";
    EXPECT_EQ(canvas->Find("Layout/Missing"), nullptr);
    EXPECT_EQ(FindObject("Canvas/Layout/Share"), share);
    EXPECT_EQ(FindObject("Share"), share);
    EXPECT_EQ(FindObject("Hidden"), nullptr) << "global find sees active objects only";
    EXPECT_EQ(FindObjectIncludingInactive("Canvas/Layout/Hidden"), hidden);
    EXPECT_EQ(share->path(), "Canvas/Layout/Share");
}

TEST_F(ObjectTest, SiblingOrderCanBeChanged) {
    Object* root = Object::Create("Root");
    Object* a = Object::Create("A", root);
    Object* b = Object::Create("B", root);
    Object* c = Object::Create("C", root);
    // The order goes from A, B, C to B, C, A, and moving C to the front then gives C, B, A.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(2), a);
    c->SetAsFirstSibling();
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // A null parent makes the object a root, leaving C and B under Root.
    a->SetParent(nullptr);
    EXPECT_EQ(root->childCount(), 2u);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(ObjectTest, WorldTransformComposesThroughParents) {
    Object* parent = Object::Create("P");
    parent->set_localPosition({100, 50});
    parent->set_localScale({2, 2});
    parent->set_localRotation(90);
    Object* child = Object::Create("C", parent);
    child->set_localPosition({10, 0});
    // The local (10, 0) is scaled by 2 to (20, 0), turned 90 degrees to (0, 20) and moved by (100,
    // 50), giving (100, 70). The tolerance absorbs the rounding of the rotation.
    const Vec2 p = child->position();
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 70, 1e-4);
    // Setting a world position has to undo the parent's transform. World (0, 0) is (-100, -50)
    // from the parent, which turned back and halved gives a local (-25, 50).
    child->set_position({0, 0});
    EXPECT_NEAR(child->position().x, 0, 1e-4);
    EXPECT_NEAR(child->position().y, 0, 1e-4);
}

TEST_F(ObjectTest, TemplatesSpawnIndependentCopiesWiredBeforeAwake) {
    // The builder wires a reference before any hook runs, as a scene template would.
    struct Holder : Component {
        Ref<Object> target;
        bool sawTarget = false;
        void Awake() override { sawTarget = static_cast<bool>(target); }
    };
    Prefab coin([](Object* parent) {
        Object* root = Object::Create("Coin", parent);
        Object* glow = Object::Create("Glow", root);
        // The reference is set after AddComponent returns, so sawTarget can be true only if Awake
        // is held back until the builder has finished.
        root->AddComponent<Holder>()->target = glow;
        return root;
    });
    Object* a = Instantiate(coin);
    Object* b = Instantiate(coin);
    ASSERT_NE(a, b);
    EXPECT_TRUE(a->GetComponent<Holder>()->sawTarget);
    // Each copy must point to its own Glow, not to one shared between the copies.
    EXPECT_EQ(a->GetComponent<Holder>()->target.get(), a->Find("Glow"));
    EXPECT_EQ(b->GetComponent<Holder>()->target.get(), b->Find("Glow"));
}

TEST_F(ObjectTest, CloningALiveObjectCopiesCloneableComponents) {
    Object* original = Object::Create("Original");
    original->AddComponent<Probe>("orig");
    Object::Create("Child", original);
    original->set_localScale({3, 3});
    // Drops the original's wake-up entries, so the list at the end holds only the hooks of the
    // copy.
    journal.clear();
    Object* copy = Instantiate(*original);
    ASSERT_NE(copy->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Probe>()->label, "orig");
    EXPECT_NE(copy->GetComponent<Probe>(), original->GetComponent<Probe>());
    EXPECT_EQ(copy->localScale(), (Vec2{3, 3}));
    EXPECT_NE(copy->Find("Child"), nullptr);
    EXPECT_EQ(journal, (Lines{"orig.Awake", "orig.OnEnable"}));
}

TEST_F(ObjectTest, FindObjectOfTypeHonoursInactiveFlag) {
    Object* o = Object::Create("A");
    auto* p = o->AddComponent<Probe>();
    o->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Probe>(true), p);
    // The name comes without its namespace, although Probe sits in an unnamed one.
    EXPECT_EQ(p->typeName(), "Probe");
}

// A component whose hooks throw: each throw is logged with its type and hook, and the frame,
// the scene being built and the other components go on. Inside a build scope the throw in
// Awake used to leave through the scope's end and abort the process.
class Thrower : public Component {
public:
    // Name of the one hook that should throw, matched exactly. While it is empty, no hook throws.
    std::string in;
    void Awake() override { Throw("Awake"); }
    void Start() override { Throw("Start"); }
    void Update() override { Throw("Update"); }
    void OnDestroy() override { Throw("OnDestroy"); }

private:
    void Throw(const std::string& hook) {
        if (in == hook) throw std::out_of_range("DateTime: result out of range");
    }
};

TEST_F(ObjectTest, AnExceptionFromAHookOrATweenIsLoggedAndTheFrameGoesOn) {
    for (const char* hook : {"Awake", "Start", "Update", "OnDestroy"}) {
        SCOPED_TRACE(hook);
        journal.clear();
        LogCapture log;
        Object* o = nullptr;
        {
            // The scope delays Awake until it closes, so the hook name assigned after AddComponent
            // is already in place when Awake runs.
            BuildScope scope;
            o = Object::Create("Faulty");
            o->AddComponent<Thrower>()->in = hook;
            // Added behind the faulty component on the same object, so its entries show that a
            // throw does not cut off what follows.
            o->AddComponent<Probe>("after");
        }
        Engine::step(0.1f);
        Engine::step(0.1f);
        Destroy(o);
        // Destruction completes at the end of this third frame, hence three Update entries before
        // OnDisable.
        Engine::step(0.1f);
        EXPECT_TRUE(log.contains(std::string("Thrower.") + hook + " threw: DateTime: result out of range")) << hook;
        // The component after the faulty one woke, started, ran every frame and went.
        EXPECT_EQ(journal, (std::vector<std::string>{"after.Awake", "after.OnEnable", "after.Start", "after.Update",
                                                     "after.Update", "after.Update", "after.OnDisable",
                                                     "after.OnDestroy"}));
    }
    LogCapture log;
    Object* owner = Object::Create("Owner");
    bool later = false;
    // Both calls fall due within the single 0.1 s step below, so the second has to complete in the
    // same pass in which the first throws.
    Tweens::delayedCall(owner, 0.05f, [] { throw std::runtime_error("a callback failed"); });
    Tweens::delayedCall(owner, 0.05f, [&] { later = true; });
    Engine::step(0.1f);
    EXPECT_TRUE(log.contains("a tween's completion threw: a callback failed"));
    EXPECT_TRUE(later);
}

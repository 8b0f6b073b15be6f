#pragma once
#include "platform/engine/Application.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

// A 1080 x 1920 screen with nothing scaled: canvas units are screen pixels, y up.
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
    }
    void TearDown() override {
        engine::Screen::SetSize(1080, 1920);
        EngineTest::TearDown();
    }

    static engine::Object* MakeCanvas(const char* name, int sortingOrder = 0) {
        engine::Object* o = engine::Object::Create(name);
        o->AddComponent<engine::Canvas>()->set_sortingOrder(sortingOrder);
        return o;
    }

    // A rectangle anchored at the parent's bottom-left corner, pivot bottom-left.
    static engine::Object* MakeRect(const char* name, engine::Object* parent, engine::Rect r) {
        engine::Object* o = engine::CreateUIObject(name, parent);
        o->GetComponent<engine::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
        return o;
    }

    // A button with a plain image that counts its clicks.
    static engine::Button* MakeButton(const char* name, engine::Object* parent, engine::Rect r, int* clicks) {
        engine::Object* o = MakeRect(name, parent, r);
        o->AddComponent<engine::Image>();
        auto* b = o->AddComponent<engine::Button>();
        b->onClick.Subscribe([clicks] { ++*clicks; });
        return b;
    }

    // Screen point (top-left origin) of a canvas point (bottom-left origin, y up).
    static engine::Vec2 At(float x, float y) { return {x, 1920.0f - y}; }
};

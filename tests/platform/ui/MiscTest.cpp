/*
 * Covers the remaining parts of the UI and effects layer: rich text parsing, fades, particles,
 * value curves, colliders and cameras. Text and curve tests call the objects directly, while the
 * others build a scene and advance the engine by set amounts of time. The particle tests depend on
 * exact timing, since they predict from burst times and lifetimes how many particles can be alive.
 * The collider and camera tests carry points between screen and world and look up what lies there.
 */
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace engine;

TEST(RichTextTest, MarkupBecomesRuns) {
    using K = TextRun::Kind;
    struct Case {
        const char* source;
        // The two flags in a run mark bold text and a colour of its own; the last field is that
        // colour.
        std::vector<TextRun> runs;
    };
    const Color red{1, 0, 0, 1};
    const Case cases[] = {
        {"plain", {{K::Text, "plain", 0, false, false, {}}}},
        {"<sprite=0>1,500", {{K::Sprite, "", 0, false, false, {}}, {K::Text, "1,500", 0, false, false, {}}}},
        {"WIN<br>500\nmore",
         {{K::Text, "WIN", 0, false, false, {}}, {K::LineBreak, "", 0, false, false, {}}, {K::Text, "500", 0, false, false, {}},
          {K::LineBreak, "", 0, false, false, {}}, {K::Text, "more", 0, false, false, {}}}},
        {"a <b>big</b> <color=#FF0000>red</color>",
         {{K::Text, "a ", 0, false, false, {}}, {K::Text, "big", 0, true, false, {}}, {K::Text, " ", 0, false, false, {}},
          {K::Text, "red", 0, false, true, red}}},
        {"x < y <i>z</i> <sprite=a>",
         {{K::Text, "x < y <i>z</i> <sprite=a>", 0, false, false, {}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::ParseMarkup(c.source), c.runs) << c.source;

    RichText label;
    label.set_text("<sprite=0> 2 <b>000</b>");
    // The sprite adds no characters, so the text starts with the space that follows it.
    EXPECT_EQ(label.plainText(), " 2 000");
    Text plain;
    plain.set_text("<b>as is</b>");
    // A plain Text does not parse markup, so the tags stay visible in a single run.
    ASSERT_EQ(plain.runs().size(), 1u);
    EXPECT_EQ(plain.runs()[0].text, "<b>as is</b>");
}

TEST_F(UiTest, FadeAndColourTweensDriveImagesLabelsAndGroups) {
    Object* canvas = MakeCanvas("Canvas");
    Object* a = CreateUIObject("Image", canvas);
    auto* img = a->AddComponent<Image>();
    Object* b = CreateUIObject("Label", canvas);
    auto* label = b->AddComponent<Text>();
    Object* c = CreateUIObject("Group", canvas);
    auto* group = c->AddComponent<CanvasGroup>();
    // The same call fades an image through its colour and a canvas group through its own alpha,
    // depending on what the object carries.
    Tweens::alpha(a, 0.0f, 1.0f);
    Tweens::color(b, Color{0, 0, 1, 1}, 1.0f);
    Tweens::alpha(c, 0.25f, 1.0f);
    Engine::run_for(1.0f, 10.0f);
    EXPECT_FLOAT_EQ(img->color().a, 0.0f);
    EXPECT_EQ(label->color(), (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    Object* inner = CreateUIObject("Inner", c);
    inner->AddComponent<CanvasGroup>()->set_alpha(0.5f);
    // Alphas multiply down the tree: 0.25 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(EffectiveGroupState(inner).alpha, 0.125f);
}

TEST_F(UiTest, ParticleBurstsPlayOutAndTheCopyRemovesItself) {
    Object* fxObject = Object::Create("Fireworks");
    fxObject->set_position({500, 500});
    auto* fx = fxObject->AddComponent<ParticleEffect>();
    // With no steady emission the particles come from the two bursts alone, which is what makes
    // the counts predictable.
    fx->emissionRate = 0;
    fx->bursts = {{0.0f, 12}, {0.5f, 8}};
    fx->duration = 1.0f;
    fx->startLifetime = MinMaxCurve(0.4f, 0.8f);
    fx->stopAction = ParticleEffect::StopAction::Destroy;
    // Turns false when the object is destroyed, so the end can be tested without touching the
    // object itself.
    Ref<Object> ref(fxObject);

    Engine::step(0.1f);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 12);
    for (const auto& p : fx->particles()) {
        EXPECT_GE(p.lifetime, 0.4f);
        EXPECT_LE(p.lifetime, 0.8f);
    }
    Engine::run_for(0.5f, 10.0f);  // t = 0.6: the second burst came, the first ones are dying
    // The 8 new particles are 0.1 s old and must all be there. Some of the first 12 may have died,
    // so 8 + 12 = 20 is the upper limit.
    EXPECT_GE(fx->particleCount(), 8);
    EXPECT_LE(fx->particleCount(), 20);
    Engine::run_for(0.6f, 10.0f);  // t = 1.2: emission over, last particles (born at 0.5) live to 1.3 at most
    EXPECT_TRUE(ref);
    // At t = 1.5 the last particle is gone, and the stop action has removed the object with it.
    Engine::run_for(0.3f, 10.0f);
    EXPECT_FALSE(ref);
}

TEST_F(UiTest, ALoopingEffectKeepsGoingUntilStopped) {
    auto* fx = Object::Create("Smoke")->AddComponent<ParticleEffect>();
    fx->loop = true;
    // 20 particles a second that live for 0.25 s keep about 5 alive at a time.
    fx->emissionRate = 20;
    fx->startLifetime = 0.25f;
    Engine::run_for(5.0f, 20.0f);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_GT(fx->particleCount(), 0);
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    // Particles already out have at most 0.25 s left, so half a second is enough to empty the
    // effect.
    Engine::run_for(0.5f, 20.0f);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_TRUE(fx->gameObject()->activeSelf());  // no stop action
}

TEST_F(UiTest, ParticlesDoNotDrawFromTheGameGenerator) {
    Random::Seed(99);
    const float expected = Random::value();
    // The same seed again, so the next draw must repeat the expected value. A single draw by the
    // effect in between would move the sequence on.
    Random::Seed(99);
    auto* fx = Object::Create("Sparks")->AddComponent<ParticleEffect>();
    fx->bursts = {{0.0f, 50}};
    fx->startSpeed = MinMaxCurve(10.0f, 300.0f);
    Engine::run_for(0.5f);
    // Makes sure that particles were really created, or the comparison below would show nothing.
    EXPECT_GT(fx->particleCount(), 0);
    EXPECT_EQ(Random::value(), expected);
}

TEST(MinMaxCurveTest, ConstantsRandomRangesAndCurves) {
    MinMaxCurve c(2.0f);
    EXPECT_EQ(c.Evaluate(0.7f, 0.3f), 2.0f);
    MinMaxCurve two(1.0f, 3.0f);
    // The second argument picks a point in the range: 1 + 0.5 * (3 - 1) = 2. A constant ignores
    // both arguments.
    EXPECT_EQ(two.Evaluate(0.0f, 0.5f), 2.0f);
    MinMaxCurve curve;
    curve.mode = MinMaxCurve::Mode::Curve;
    curve.curve = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    curve.curveMultiplier = 4.0f;
    // A time of 0.25 is halfway between the first two keys, which gives 0.5, times the multiplier
    // of 4. Times past the last key keep its value, as the next line shows.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f, 0.0f), 0.0f);
}

TEST_F(UiTest, PointTestsFindCollidersOnTheNamedLayer) {
    Object* canvas = MakeCanvas("Canvas");
    Object* menu = MakeRect("MenuPanel", canvas, {600, 1200, 400, 600});
    menu->set_layer("MenuPanel");
    auto* menuCollider = menu->AddComponent<Collider2D>();
    Object* other = MakeRect("Other", canvas, {0, 0, 1080, 1920});
    other->AddComponent<Collider2D>();
    // Both colliders contain this point, as Other fills the canvas; the layer name is what singles
    // out the menu.
    EXPECT_EQ(Physics2D::OverlapPoint({700, 1300}, "MenuPanel"), menuCollider);
    EXPECT_EQ(Physics2D::OverlapPoint({100, 1300}, "MenuPanel"), nullptr);
    // Without a layer name the search takes in colliders on other layers too.
    EXPECT_EQ(Physics2D::OverlapPoint({100, 1300}), other->GetComponent<Collider2D>());
    menu->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({700, 1300}, "MenuPanel"), nullptr);

    Object* world = Object::Create("Box");
    world->set_position({10, 10});
    world->set_layer("MenuPanel");
    // Away from a canvas the collider uses its own size about the object's position, here 8 to 12
    // across and 9 to 11 up.
    world->AddComponent<Collider2D>()->size = {4, 2};
    EXPECT_NE(Physics2D::OverlapPoint({11.9f, 10.9f}, "MenuPanel"), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({12.1f, 10.0f}, "MenuPanel"), nullptr);
}

TEST_F(UiTest, TheCameraMapsTheScreenOntoItsView) {
    Object* o = Object::Create("Main Camera");
    o->set_position({0, 0});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 10 units across the screen's height: 192 px per unit
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    const Vec2 centre = cam->ScreenToWorldPoint({540, 960});
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.y, 0, 1e-4);
    const Vec2 topLeft = cam->ScreenToWorldPoint({0, 0});
    // Half the view's width is half its height times the aspect: 5 * 0.5625 = 2.8125. Screen y
    // runs down and world y up, so the top of the screen is at +5.
    EXPECT_NEAR(topLeft.x, -2.8125f, 1e-4);
    EXPECT_NEAR(topLeft.y, 5.0f, 1e-4);
    const Vec2 back = cam->WorldToScreenPoint(topLeft);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    o->SetActive(false);
    // An inactive camera does not count as the main one.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(UiTest, ACameraCanvasLivesInTheCamerasWorld) {
    Object* camObject = Object::Create("Main Camera");
    // Set away from the origin, so a canvas that did not follow its camera would be found in the
    // wrong place.
    camObject->set_position({100, 50});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 5;
    Object* canvasObject = MakeCanvas("Canvas");
    auto* canvas = canvasObject->GetComponent<Canvas>();
    canvas->set_renderMode(Canvas::RenderMode::ScreenSpaceCamera);
    Object* menu = MakeRect("Menu", canvasObject, {0, 1720, 1080, 200});  // the top 200 canvas units
    menu->AddComponent<Collider2D>();
    menu->set_layer("MenuPanel");
    // The same screen point, through the camera, lands on the menu's collider.
    EXPECT_NE(Physics2D::OverlapPoint(cam->ScreenToWorldPoint({540, 100}), "MenuPanel"), nullptr);
    // The menu takes up the top 200 pixels, so y 100 falls inside it and y 300 below it.
    EXPECT_EQ(Physics2D::OverlapPoint(cam->ScreenToWorldPoint({540, 300}), "MenuPanel"), nullptr);
    const Rect r = ScreenRect(menu);
    EXPECT_NEAR(r.x, 0, 1e-2);
    EXPECT_NEAR(r.y, 0, 1e-2);
    EXPECT_NEAR(r.width, 1080, 1e-2);
    EXPECT_NEAR(r.height, 200, 1e-2);
    int clicks = 0;
    MakeButton("Button", canvasObject, {0, 0, 100, 100}, &clicks);
    // In screen pixels: the button fills the bottom 100 of 1920, so its middle is at y 1870.
    UIInput::Tap({50, 1870});
    EXPECT_EQ(clicks, 1);
}

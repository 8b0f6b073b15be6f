/*
 * Checks where rectangles end up, first in canvas units with y pointing up and then in screen
 * pixels counted from the top-left. Table-driven cases cover anchors and scaling, and further
 * tests cover scale, rotation, tweens, reserved screen bands and positions read during scene
 * building. Two tests check how asset names turn into files and picture sizes. Screen size,
 * reserved bands and the asset root are set through static calls and shared, so the order of
 * setting, laying out and restoring them matters.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/Tween.h"

using namespace engine;

namespace {

// Allows 0.001 on each of the four numbers, since they come out of float arithmetic. The label
// names the case in a failure.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

}  // namespace

TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
    struct Case {
        const char* what;
        // The pivot lands on the anchor point plus the position. For the last case that is x 540,
        // and a pivot at 0.25 of 200 units puts the left edge at 540 - 50 = 490.
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect world;   // in canvas units, y up
        // Flips y on a 1920-high screen: 1920 - y - height. The top strip at y 1620 with height
        // 200 comes out at 100.
        Rect screen;  // top-left origin
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}, {490, 935, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}, {10, 1850, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}, {970, 20, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1060, 1880}, {10, 20, 1060, 1880}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {0, 200}, {0, 1620, 1080, 200}, {0, 100, 1080, 200}},
        {"bottom centre, pivot off-centre", {0.5f, 0}, {0.5f, 0}, {0.25f, 0}, {0, 50}, {200, 100}, {490, 50, 200, 100}, {490, 1770, 200, 100}},
    };
    Object* canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        Object* o = CreateUIObject(c.what, canvas);
        auto* rt = o->GetComponent<RectTransform>();
        rt->Set(c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        ExpectRect(rt->worldRect(), c.world, c.what);
        ExpectRect(ScreenRect(o), c.screen, c.what);
    }
}

TEST_F(UiTest, OffsetsAndSizeWithCurrentAnchorsKeepTheOtherEdges) {
    Object* canvas = MakeCanvas("Canvas");
    auto* rt = CreateUIObject("Panel", canvas)->GetComponent<RectTransform>();
    rt->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 300});  // bottom strip, 300 high
    // Moving one offset must leave the opposite edge alone. The right edge stays at 1080, so the
    // width falls from 1080 to 1040.
    rt->set_offsetMin({40, 0});
    ExpectRect(rt->worldRect(), {40, 0, 1040, 300}, "left edge moved in");
    rt->set_offsetMax({-40, 300});
    ExpectRect(rt->worldRect(), {40, 0, 1000, 300}, "right edge moved in");
    // The pivot is at the bottom, so the strip shrinks from its top edge and y stays 0.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
    ExpectRect(rt->worldRect(), {40, 0, 1000, 100}, "height about the bottom pivot");
}

TEST_F(UiTest, ScaleAndRotationTurnTheRectangleAboutItsPivot) {
    Object* canvas = MakeCanvas("Canvas");
    Object* o = MakeRect("Box", canvas, {100, 100, 200, 100});
    o->GetComponent<RectTransform>()->set_pivot({0.5f, 0.5f});  // keeps the anchored position: centre at (100, 100)
    o->set_localScale({2, 2});
    // The unscaled box runs from 0 to 200 across and 50 to 150 up. Doubled about its centre at
    // (100, 100) it becomes 400 by 200, starting at (-100, 0).
    ExpectRect(o->GetComponent<RectTransform>()->worldRect(), {-100, 0, 400, 200}, "scaled");
    o->set_localScale({1, 1});
    o->set_localRotation(90);
    ExpectRect(o->GetComponent<RectTransform>()->worldRect(), {50, 0, 100, 200}, "turned a quarter");
    // The first point is inside only after the turn and the second only before it, so a test
    // against the unrotated rectangle would fail both.
    EXPECT_TRUE(o->GetComponent<RectTransform>()->ContainsWorldPoint({100, 190}));
    EXPECT_FALSE(o->GetComponent<RectTransform>()->ContainsWorldPoint({190, 100}));
}

TEST_F(UiTest, TransformMovesBecomeTheAnchoredPositionAndSurviveAParentResize) {
    Object* canvas = MakeCanvas("Canvas");
    Object* panel = MakeRect("Panel", canvas, {0, 0, 400, 400});
    Object* child = CreateUIObject("Child", panel);
    auto* rt = child->GetComponent<RectTransform>();
    rt->Set({1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {20, 20});  // near the panel's top-right corner
    // The tween moves the transform's local position, while the test reads the result as an
    // anchored position: -50 - 100 = -150.
    Tweens::moveLocal(child, child->localPosition() + Vec2{-100, 0}, 1.0f);
    Engine::run_for(1.0f, 10.0f);
    EXPECT_NEAR(rt->anchoredPosition().x, -150.0f, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition().y, -50.0f, 1e-3);
    panel->GetComponent<RectTransform>()->set_sizeDelta({800, 400});
    // The anchor corner moves to x 800. The child's centre follows to 800 - 150 = 650, and half
    // its width of 20 puts the left edge at 640.
    ExpectRect(rt->worldRect(), {640, 340, 20, 20}, "follows the corner it is anchored to");
}

// A match of 0 goes by width, 1 by height, and values between blend the two ratios to 1080 by 1920
// as logarithms. For 2160 by 1920 the ratios are 2 and 1, so a match of 0.5 gives the square root
// of 2, where a plain average would give 1.5.
TEST_F(UiTest, CanvasScalerBlendsWidthAndHeightOnALogScale) {
    struct Case {
        int w, h;
        float match;
        float factor;
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f}, {540, 960, 0.5f, 0.5f}, {1080, 2340, 0.0f, 1.0f},
        {1080, 2340, 1.0f, 2340.0f / 1920.0f}, {2160, 1920, 0.5f, 1.41421356f}, {1536, 2048, 1.0f, 2048.0f / 1920.0f},
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.set_matchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(static_cast<float>(c.w), static_cast<float>(c.h)), c.factor, 1e-4)
            << c.w << "x" << c.h << " match " << c.match;
    }
    // Values outside 0 to 1 are clamped when set.
    scaler.set_matchWidthOrHeight(3.0f);
    EXPECT_EQ(scaler.matchWidthOrHeight(), 1.0f);
}

TEST_F(UiTest, AScaledCanvasKeepsLogicalUnitsAndReportsScreenUnits) {
    Screen::SetSize(540, 960);
    Object* canvas = MakeCanvas("Canvas");
    canvas->AddComponent<CanvasScaler>();
    Object* o = MakeRect("Box", canvas, {10, 20, 100, 50});
    // At a scale factor of 0.5 the canvas still measures 1080 by 1920 units on a screen of half
    // that size.
    EXPECT_EQ(canvas->GetComponent<Canvas>()->size(), (Vec2{1080, 1920}));
    // The box's bottom edge is 20 * 0.5 = 10 pixels up and it is 25 high, so its top is at 960 -
    // 10 - 25 = 925.
    ExpectRect(ScreenRect(o), {5, 925, 50, 25}, "half-size screen");
}

// A root canvas that keeps clear of the reserved bands lays out between them, in both render
// modes; one that does not still covers the whole screen.
TEST_F(UiTest, CanvasesKeepClearOfTheReservedBands) {
    Object* camObject = Object::Create("Main Camera");
    // Gives a view 19.2 units high, which makes 100 pixels to the unit on a 1920-pixel screen.
    camObject->AddComponent<Camera>()->orthographicSize = 9.6f;
    for (const bool camera : {false, true}) {
        SCOPED_TRACE(camera ? "camera canvas" : "overlay canvas");
        // Keeps 120 pixels free at the bottom of the screen. The value is shared by all canvases,
        // so each pass takes it back before it ends.
        Screen::SetReserved(120.0f, 0.0f);
        Object* canvas = MakeCanvas(camera ? "CameraCanvas" : "OverlayCanvas");
        auto* c = canvas->GetComponent<Canvas>();
        if (camera) c->set_renderMode(Canvas::RenderMode::ScreenSpaceCamera);
        c->set_keepClearOfReserved(true);
        // A match of 1 scales by height alone, so the shorter space between the bands sets the
        // factor.
        canvas->AddComponent<CanvasScaler>()->set_matchWidthOrHeight(1.0f);
        Object* bottomBar = MakeRect("BottomBar", canvas, {0, 0, 100, 100});
        RectTransform::Of(bottomBar)->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
        Object* whole = MakeCanvas("Whole");
        Object* wholeBar = MakeRect("Bar", whole, {0, 0, 1080, 100});
        UIInput::Tap({0, 0});  // any UI walk lays the root canvases out
        // 1800 pixels of height left: the scaler fits 1920 units in them.
        const float sf = 1800.0f / 1920.0f;
        // The factor is 0.9375, so the bar is 93.75 pixels high and its top lies at 1800 - 93.75 =
        // 1706.25.
        ExpectRect(ScreenRect(bottomBar), {0, 1920 - 120 - 100 * sf, 1080, 100 * sf}, "above the band");
        EXPECT_NEAR(ScreenRect(wholeBar).y, 1820, 1e-2) << "a canvas that does not keep clear";
        Screen::SetReserved(0.0f, 0.0f);
        // Lays the canvases out once more, now without the band, so that the bar can reach the
        // bottom edge.
        UIInput::Tap({0, 0});
        EXPECT_NEAR(ScreenRect(bottomBar).y + ScreenRect(bottomBar).height, 1920, 1e-2) << "the band freed";
        Destroy(canvas);
        Destroy(whole);
        Engine::step(0.0f);
    }
}

TEST_F(UiTest, NativeSizeComesFromThePictureFile) {
    // The root is shared by the whole process, so the test puts it back at the end.
    Assets::SetRoot(SLOTS_SOURCE_DIR "/tests/data");
    EXPECT_EQ(Assets::NativeSize("ui/red.svg"), (Vec2{120, 80}));
    EXPECT_EQ(Assets::NativeSize("ui/green_box.svg"), (Vec2{64, 64}));
    EXPECT_EQ(Assets::NativeSize("ui/blue_3x2.png"), (Vec2{3, 2}));
    // A file that does not exist gives a zero size.
    EXPECT_EQ(Assets::NativeSize("ui/none.svg"), (Vec2{0, 0}));
    Object* canvas = MakeCanvas("Canvas");
    Object* o = CreateUIObject("Picture", canvas);
    auto* img = o->AddComponent<Image>();
    img->set_sprite("ui/red.svg");
    img->SetNativeSize();
    EXPECT_EQ(o->GetComponent<RectTransform>()->rect().size(), (Vec2{120, 80}));
    EXPECT_EQ(img->spriteName(), "red");
    Assets::SetRoot("assets");
}

// Asset names never reach outside the assets folder (a house ad's sprite of
// "../../../../etc/passwd" was read), and only regular files are assets.
TEST_F(UiTest, AssetPathsStayInsideTheAssetsFolder) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("slots-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "ui");
    // Stops the test if the FIFO cannot be made: a missing file gives a zero size as well, so the
    // checks on it below would prove nothing. The asset root has not been changed yet at this
    // point.
    ASSERT_EQ(::mkfifo((root / "ui" / "pipe.svg").c_str(), 0644), 0);
    Assets::SetRoot(root.string());
    // Covers climbing out directly, an absolute path, climbing out after entering a folder, and
    // the bare parent.
    for (const char* outside : {"../../../../etc/passwd", "/etc/passwd", "ui/../../etc/passwd", ".."}) {
        EXPECT_EQ(Assets::Path(outside), "") << outside;
        EXPECT_FALSE(Assets::Exists(outside)) << outside;
    }
    // A name may contain \"..\" as long as it ends up inside the root. The path comes back as
    // written, and red.svg need not exist in this folder.
    EXPECT_EQ(Assets::Path("ui/../ui/red.svg"), (root / "ui/../ui/red.svg").string());
    // A FIFO in a picture's place is no asset: asking its size must not block.
    EXPECT_FALSE(Assets::Exists("ui/pipe.svg"));
    EXPECT_EQ(Assets::NativeSize("ui/pipe.svg"), (Vec2{0, 0}));
    Assets::SetRoot("assets");
    std::filesystem::remove_all(root);
}

TEST_F(UiTest, PositionsAreRightAsSoonAsAScenePartIsBuilt) {
    Object* tile = nullptr;
    {
        BuildScope scope;  // as a scene builder: no component has woken yet
        Object* canvas = MakeCanvas("Canvas");
        tile = MakeRect("Tile", canvas, {400, 400, 200, 200});
        // The tile's position has to be worked out on demand, from parents that are themselves
        // only just built.
        EXPECT_EQ(tile->TransformPoint({0, 0}), (Vec2{400, 400}));
    }
    EXPECT_EQ(tile->position(), (Vec2{400, 400}));
}

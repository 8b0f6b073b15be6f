#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Output is a quarter of the 1080 x 1920 logical screen: one output pixel per 4 x 4 canvas units.
constexpr int kW = 270, kH = 480;

struct Rgb {
    int r, g, b;
};

// `s` is in ARGB8888 (see Load).
Rgb Pixel(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b, &a);
    return {r, g, b};
}

SDL_Surface* Load(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

Rgb Pixel(Renderer& r, int x, int y) {
    const Color c = r.ReadPixel(x, y);
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}

void ExpectNear(Rgb got, Rgb want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class RendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1080, 1920);
        Assets::SetRoot(SLOTS_SOURCE_DIR "/tests/data");
        RasterDiskCache::SetFolder({});  // nothing written to the user's cache
        std::string error;
        renderer = Renderer::CreateOffscreen(kW, kH, &error);
        ASSERT_TRUE(renderer) << error;
        auto* cam = Object::Create("Main Camera")->AddComponent<Camera>();
        cam->backgroundColor = {0.0f, 0.0f, 0.5f, 1.0f};
        canvas = Object::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    void TearDown() override {
        renderer.reset();
        Assets::SetRoot("assets");
        EngineTest::TearDown();
    }

    // A rectangle given in canvas units from the bottom-left corner.
    Object* Rectangle(const char* name, Rect r, Object* parent = nullptr) {
        Object* o = CreateUIObject(name, parent ? parent : canvas);
        o->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
        return o;
    }

    std::unique_ptr<Renderer> renderer;
    Object* canvas = nullptr;
};

}  // namespace

TEST_F(RendererTest, AScreenshotShowsThePictureTheLabelAndTheBackground) {
    Rectangle("Picture", {100, 1400, 400, 300})->AddComponent<Image>()->set_sprite("ui/red.svg");
    auto* label = Rectangle("Label", {100, 600, 880, 200})->AddComponent<Text>();
    label->set_text("HELLO");
    label->fontSize = 120;
    label->fontStyle = FontStyle::Bold;
    label->alignment = TextAnchor::MiddleCenter;
    renderer->Render();
    EXPECT_EQ(renderer->lastFrame().images, 1);
    EXPECT_EQ(renderer->lastFrame().texts, 1);
    EXPECT_EQ(renderer->lastFrame().missing, 0);

    const std::string file = SLOTS_BINARY_DIR "/render_test_screenshot.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(renderer->SavePNG(file));
    SDL_Surface* png = Load(file);
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, kW);
    EXPECT_EQ(png->h, kH);
    // The picture covers screen (100, 220)-(500, 520): output (25, 55)-(125, 130).
    ExpectNear(Pixel(png, 75, 92), {255, 0, 0}, 2, "picture centre");
    ExpectNear(Pixel(png, 27, 57), {255, 0, 0}, 2, "inside the picture's corner");
    ExpectNear(Pixel(png, 22, 92), {0, 0, 128}, 2, "left of the picture");
    ExpectNear(Pixel(png, 75, 134), {0, 0, 128}, 2, "below the picture");
    // The label's box is screen (100, 1120)-(980, 1320): output rows 280-330. Its letters are
    // white on the background; nothing is drawn in the rows just above or below it.
    int bright = 0, brightOutside = 0;
    for (int y = 250; y < 360; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb p = Pixel(png, x, y);
            const bool isBright = p.r > 200 && p.g > 200;
            if (y >= 280 && y < 330) bright += isBright;
            else brightOutside += isBright;
        }
    EXPECT_GT(bright, 150);
    EXPECT_EQ(brightOutside, 0);
    // Centred: the text's ink is balanced about the middle column.
    int left = 0, right = 0;
    for (int y = 280; y < 330; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb p = Pixel(png, x, y);
            if (p.r > 200 && p.g > 200) (x < kW / 2 ? left : right) += 1;
        }
    EXPECT_NEAR(left, right, (left + right) / 5);
    SDL_FreeSurface(png);
}

TEST_F(RendererTest, GroupAlphaFillAndSortOrderShowInThePixels) {
    Object* faded = Rectangle("Faded", {0, 0, 400, 400});
    faded->AddComponent<Image>()->set_color({0.0f, 1.0f, 0.0f, 1.0f});
    faded->AddComponent<CanvasGroup>()->set_alpha(0.5f);

    auto* bar = Rectangle("Bar", {0, 800, 800, 100})->AddComponent<Image>();
    bar->set_sprite("ui/red.svg");
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->set_fillAmount(0.5f);

    // A higher canvas covers the lower one where they overlap.
    Object* top = Object::Create("Top");
    top->AddComponent<Canvas>()->set_sortingOrder(3);
    Object* cover = CreateUIObject("Cover", top);
    cover->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {0, 1600}, {1080, 320});
    cover->AddComponent<Image>()->set_color(Color::white());
    Rectangle("Under", {0, 1600, 1080, 320})->AddComponent<Image>()->set_color(Color::black());

    renderer->Render();
    // Green at half alpha over the dark blue background.
    ExpectNear(Pixel(*renderer, 50, 430), {0, 128, 64}, 3, "half-faded green");
    ExpectNear(Pixel(*renderer, 20, 267), {255, 0, 0}, 2, "filled half of the bar");
    ExpectNear(Pixel(*renderer, 180, 267), {0, 0, 128}, 2, "empty half of the bar");
    ExpectNear(Pixel(*renderer, 135, 40), {255, 255, 255}, 2, "top canvas");
}

TEST_F(RendererTest, AMissingPictureIsMagentaAndLoggedOnce) {
    LogCapture log;
    Rectangle("Broken", {0, 0, 400, 400})->AddComponent<Image>()->set_sprite("ui/no_such_picture.svg");
    renderer->Render();
    renderer->Render();
    ExpectNear(Pixel(*renderer, 50, 430), {255, 0, 255}, 2, "placeholder");
    EXPECT_EQ(renderer->lastFrame().missing, 1);
    int lines = 0;
    for (const auto& line : log.lines()) lines += line.find("ui/no_such_picture.svg") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(RendererTest, TurnedAndScaledPicturesAndInlineSprites) {
    Object* o = Rectangle("Turned", {340, 760, 400, 400});
    o->GetComponent<RectTransform>()->set_pivot({0.5f, 0.5f});  // centre at (340, 760) in canvas units
    o->AddComponent<Image>()->set_sprite("ui/green_box.svg");
    o->set_localRotation(45);
    o->set_localScale({0.5f, 0.5f});
    auto* rich = Rectangle("Reward", {0, 1700, 1080, 200})->AddComponent<RichText>();
    rich->sprites = {"ui/red.svg"};
    rich->fontSize = 100;
    rich->alignment = TextAnchor::MiddleLeft;
    rich->set_text("<sprite=0>");
    renderer->Render();
    // A 200-unit square turned 45 degrees: its tips reach 141 units from the centre (screen 340, 1160).
    ExpectNear(Pixel(*renderer, 85, 290), {0, 255, 0}, 2, "centre");
    ExpectNear(Pixel(*renderer, 85, 290 - 32), {0, 255, 0}, 2, "near the top tip");
    ExpectNear(Pixel(*renderer, 85 - 30, 290 - 30), {0, 0, 128}, 2, "outside the turned corner");
    // The coin stands in the text at text height: 100 units high, 150 wide (red.svg is 3:2).
    ExpectNear(Pixel(*renderer, 18, 30), {255, 0, 0}, 2, "inline picture");
    ExpectNear(Pixel(*renderer, 45, 30), {0, 0, 128}, 2, "after the inline picture");
}

TEST_F(RendererTest, AnEffectSpawnedAtATilesWorldPositionIsDrawnOnTheTile) {
    Object* tile = Rectangle("Tile", {400, 400, 200, 200});
    tile->GetComponent<RectTransform>()->set_pivot({0.5f, 0.5f});  // centre at (400, 400)
    Object* fxObject = Object::Create("Sparkle");  // not a child of the tile
    fxObject->set_position(tile->position());
    auto* fx = fxObject->AddComponent<ParticleEffect>();
    fx->emissionRate = 0;
    fx->bursts = {{0.0f, 1}};
    fx->startSpeed = 0.0f;
    fx->startSize = 200.0f;
    fx->startLifetime = 10.0f;
    fx->startColor = {1, 0, 0, 1};
    fx->fadeOut = false;
    fx->endSizeFactor = 1.0f;
    Engine::step(0.1f);
    renderer->Render();
    EXPECT_EQ(renderer->lastFrame().particles, 1);
    // Screen (400, 1520) is output (100, 380): the dot's opaque middle.
    const Rgb centre = Pixel(*renderer, 100, 380);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.b, 60);
    ExpectNear(Pixel(*renderer, 100, 330), {0, 0, 128}, 2, "beyond the dot");
}

// The nine slices of a sliced picture meet without a gap or an overlap at any position and
// scale: a solid picture stays solid all over its rectangle.
TEST_F(RendererTest, SlicedPicturesHaveNoSeams) {
    const Rect cases[] = {{101.3f, 700.7f, 517.9f, 163.3f}, {40.0f, 200.0f, 560.0f, 170.0f}, {333.3f, 1201.1f, 301.7f, 141.9f},
                          {7.5f, 1500.25f, 1001.0f, 402.5f}};
    for (const Rect& r : cases) {
        SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y << " " << r.width << " x " << r.height);
        Object* o = Rectangle("Frame", r);
        auto* image = o->AddComponent<Image>();
        image->set_sprite("ui/red.svg");
        image->type = Image::Type::Sliced;
        image->border = {30.0f, 30.0f, 30.0f, 30.0f};
        renderer->Render();
        // Output pixels wholly inside the rectangle (a quarter of a canvas unit each way).
        const int x0 = static_cast<int>(std::ceil(r.x / 4)) + 1, x1 = static_cast<int>((r.x + r.width) / 4) - 1;
        const int top = static_cast<int>(std::ceil((1920 - r.y - r.height) / 4)) + 1, bottom = static_cast<int>((1920 - r.y) / 4) - 1;
        int off = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Rgb p = Pixel(*renderer, x, y);
                off += p.r < 250 || p.b > 5;
            }
        EXPECT_EQ(off, 0);
        Destroy(o);
        Engine::step(0.0f);
    }
}

// A large turned picture fills its whole turned square: no pixel inside is left out.
TEST_F(RendererTest, ALargeTurnedPictureIsDrawnWhole) {
    std::string error;
    auto full = Renderer::CreateOffscreen(1080, 1920, &error);
    ASSERT_TRUE(full) << error;
    Object* picture = Rectangle("Picture", {0, 0, 900, 900});
    picture->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {900, 900});
    picture->AddComponent<Image>()->set_sprite("ui/red.svg");
    for (float turn : {30.0f, 137.0f}) {
        SCOPED_TRACE(turn);
        picture->set_localRotation(turn);
        full->Render();
        // The circle inscribed in the square stays inside it at every turn.
        int missing = 0;
        for (int y = 960 - 400; y <= 960 + 400; y += 4)
            for (int x = 540 - 400; x <= 540 + 400; x += 4) {
                if ((x - 540) * (x - 540) + (y - 960) * (y - 960) > 400 * 400) continue;
                const Rgb p = Pixel(*full, x, y);
                missing += !(p.r > 240 && p.g < 20 && p.b < 20);
            }
        EXPECT_EQ(missing, 0);
    }
}

namespace {

// Draws one immediate-mode label at the top of the screen.
class TopLine : public GUIComponent {
public:
    void OnGUI() override { GUI::Label({0, 0, 1080, 40}, "TESTING 123"); }
};

}  // namespace

// Immediate-mode labels are drawn after every canvas, the topmost included, in screen units
// from the top-left; a disabled component draws nothing.
TEST_F(RendererTest, ImmediateModeLabelsLieOverEveryCanvas) {
    Object* cover = Object::Create("Cover");
    cover->AddComponent<Canvas>()->set_sortingOrder(30000);
    cover->AddComponent<CanvasScaler>();
    Object* fill = CreateUIObject("Fill", cover);
    fill->GetComponent<RectTransform>()->Stretch();
    fill->AddComponent<Image>()->set_color({1.0f, 0.0f, 0.0f, 1.0f});
    auto* line = Object::Create("Overlay")->AddComponent<TopLine>();
    auto bright = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgb p = Pixel(*renderer, x, y);
                n += p.g > 180 && p.b > 180;  // white, not the red cover
            }
        return n;
    };
    renderer->Render();
    EXPECT_EQ(renderer->lastFrame().texts, 1);
    EXPECT_GT(bright(0, 10), 20) << "the label's letters over the cover, in its 40-unit band";
    EXPECT_EQ(bright(12, kH), 0);
    line->set_enabled(false);
    renderer->Render();
    EXPECT_EQ(renderer->lastFrame().texts, 0);
    EXPECT_EQ(bright(0, 10), 0);
}

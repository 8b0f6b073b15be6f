/*
 * Runs the label count-up and the frame player of CSUtilities by stepping the engine clock by
 * hand, then reads back the text or sprite that each step left behind. The fixture gives every
 * test one RichText label and fixes the en-US culture, which decides the "$" and the decimal point
 * in the expected strings. A started animation shows its values as the clock moves, so each check
 * follows a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CSNumberCulture.h"
#include "economy/CSUtilities.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

class CSUtilitiesAnimationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CSNumberCulture::SetCurrent(CSNumberCulture::EnUS());
        label = engine::CreateUIObject("Reward", nullptr)->AddComponent<engine::RichText>();
    }
    engine::RichText* label = nullptr;
};

}  // namespace

TEST_F(CSUtilitiesAnimationTest, LabelActionWritesEachValueInTheAskedForm) {
    const struct {
        bool withCoin, format;
        const char* half;  // at 0.5 s of 1 s, counting 0 -> 3001
        const char* end;
    } cases[] = {
        {false, true, "$1.50K", "$3K"},
        {true, true, "<sprite=0> $1.50K", "<sprite=0> $3K"},
        {true, false, "<sprite=0> 1501", "<sprite=0> 3001"},
        {false, false, "1501", "3001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        // Formatted rows count to 3000 and plain rows to 3001. Half of 3001 is 1500.5 and must
        // read 1501, so the plain rows also show that a half is rounded up and not cut off.
        const float to = c.format ? 3000.0f : 3001.0f;
        CSUtilities::LabelAction(label, to, 1.0f, c.withCoin, c.format);
        engine::Engine::step(0.5f);
        EXPECT_EQ(label->text(), c.half);
        // Completes the 1 s count, so nothing from this row is left to write over the next one,
        // which uses the same label.
        engine::Engine::step(0.5f);
        EXPECT_EQ(label->text(), c.end);
    }
}

TEST_F(CSUtilitiesAnimationTest, LabelActionCountsBetweenTwoValuesAndShowsTheCoinSprite) {
    // This overload takes a start value: after 0.2 s of 1 s the label shows 500 + 0.2 * 500 = 600.
    CSUtilities::LabelAction(label, 500.0f, 1000.0f, 1.0f, true, false);
    engine::Engine::step(0.2f);
    EXPECT_EQ(label->text(), "<sprite=0> 600");
    // The text alone would match even if the tag were drawn as plain characters, so the parsed
    // runs are checked too.
    ASSERT_FALSE(label->runs().empty());
    EXPECT_EQ(label->runs().front().kind, engine::TextRun::Kind::Sprite);
}

TEST_F(CSUtilitiesAnimationTest, ANewCountUpDoesNotCancelOneAlreadyRunning) {
    CSUtilities::LabelAction(label, 1000.0f, 2000.0f, 2.0f, false, false);
    CSUtilities::LabelAction(label, 0.0f, 100.0f, 1.0f, false, false);
    std::vector<std::string> written;
    // After four steps the newer count ends at 100. At 1.25 s of 2 s the older one has reached
    // 1000 + 0.625 * 1000 = 1625.
    for (int i = 0; i < 6; ++i) {
        engine::Engine::step(0.25f);
        written.push_back(label->text());
    }
    // Both write every frame, the newer one last; once it ends the older one shows again.
    EXPECT_EQ(written, (std::vector<std::string>{"25", "50", "75", "100", "1625", "1750"}));
}

TEST_F(CSUtilitiesAnimationTest, AnimateWithFramesShowsEachFrameInOrderOrBackwards) {
    auto* image = engine::CreateUIObject("Symbol", nullptr)->AddComponent<engine::Image>();
    CSAnimationData data;
    data.frames = {"a.svg", "b.svg", "c.svg", "d.svg", "e.svg"};
    data.duration = 1.0f;
    data.delay = 5.0f;  // not applied by the frame player
    // The expected sprites fit a position that moves evenly from 0 to 4 and is cut to a whole
    // number. A multiplier of 2 stretches the run to 2 s, so the steps give 0.5, 1, 1.5, 2 and
    // 2.5: a, b, b, c, c.
    const struct {
        float multiplier;
        bool reverse;
        std::vector<std::string> shown;  // the sprite after each 0.25 s frame
    } cases[] = {
        {1.0f, false, {"b.svg", "c.svg", "d.svg", "e.svg", "e.svg"}},
        {1.0f, true, {"d.svg", "c.svg", "b.svg", "a.svg", "a.svg"}},
        {2.0f, false, {"a.svg", "b.svg", "b.svg", "c.svg", "c.svg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        image->set_sprite("none");
        CSUtilities::AnimateWithFrames(image, data, c.multiplier, c.reverse);
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i) {
            engine::Engine::step(0.25f);
            shown.push_back(image->sprite());
        }
        EXPECT_EQ(shown, c.shown);
        // The last row needs 2 s but gets only 1.25 s of steps, so its tween is still running
        // here.
        engine::Tweens::cancel(image->gameObject());
    }
}

TEST_F(CSUtilitiesAnimationTest, AnimateWithFramesChangesTheSpriteOnlyOnANewFrame) {
    auto* image = engine::CreateUIObject("Symbol", nullptr)->AddComponent<engine::Image>();
    CSAnimationData data;
    data.frames = {"a.svg", "b.svg"};
    data.duration = 1.0f;
    CSUtilities::AnimateWithFrames(image, data);
    engine::Engine::step(0.1f);
    ASSERT_EQ(image->sprite(), "a.svg");
    image->set_sprite("other.svg");  // someone else changed the picture in between
    engine::Engine::step(0.1f);
    EXPECT_EQ(image->sprite(), "other.svg") << "still frame 0: not written again";
    // Brings the total to 1 s. With two frames the second one is due only at the very end.
    engine::Engine::step(0.8f);
    EXPECT_EQ(image->sprite(), "b.svg");
}

TEST_F(CSUtilitiesAnimationTest, AnimateWithFramesWithoutFramesLeavesTheImageAlone) {
    auto* image = engine::CreateUIObject("Symbol", nullptr)->AddComponent<engine::Image>();
    image->set_sprite("still.svg");
    CSUtilities::AnimateWithFrames(image, CSAnimationData{{}, 1.0f, 0.0f});
    // Runs past the 1 s duration, so a write at the end would be noticed as well.
    engine::Engine::run_for(1.5f);
    EXPECT_EQ(image->sprite(), "still.svg");
}

#pragma once
#include <string>

#include "core/CSBigWinData.h"
#include "economy/CSScreenCover.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The full-screen big-win celebration: the tier's title over glowing rays, a shower of coins
// and the amount counting up over the tier's time, with the tier's sound. A tap (or Space)
// while it counts skips to the full amount; the next one closes it, and it closes by itself a
// little after the count has ended. While up it covers the reels, so auto-spin and free spins
// wait for it. Presentation only: the win is held and banked exactly as without it.
class CSBigWin : public engine::Component, public engine::KeyHandler {
public:
    // Seconds the full amount stays up before the celebration closes by itself; the fade out.
    static constexpr float kLinger = 2.5f;
    static constexpr float kFade = 0.3f;
    // New numbers a second on the counting label.
    static constexpr float kRefresh = 20.0f;

    CSBigWinData data;
    // Titles are <artFolder>/big.svg, mega.svg, epic.svg; sounds "big_win", "mega_win", "epic_win".
    std::string artFolder;
    engine::Ref<engine::Object> content;  // shown while up
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Image> title;
    engine::Ref<engine::Image> rays;
    engine::Ref<engine::Text> amountLabel;
    engine::Ref<engine::Text> amountShadow;
    // The coin shower, spawned at `showerFrom` for each celebration.
    engine::Prefab shower;
    engine::Ref<engine::RectTransform> showerFrom;

    // Plays the celebration when `win` reaches a tier at this total bet; returns whether it did.
    bool Celebrate(float win, float totalBet);
    // A tap or Space: skips the count to its end, or closes the celebration.
    void OnTap();

    // The tier on screen (null when none is) and the amount it celebrates.
    const CSBigWinTier* tier() const { return _tier; }
    float amount() const { return _amount; }
    // The amount the label shows now.
    float shownAmount() const { return _shown; }
    bool counting() const { return _tier && _stage == Stage::Counting; }

    bool OnKey(const std::string& key) override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Stage { Hidden, Counting, Shown, Closing };
    void ShowAmount(float value);
    void EndCount();
    void Close();
    void Hide();
    void StopShower();

    Stage _stage = Stage::Hidden;
    const CSBigWinTier* _tier = nullptr;
    float _amount = 0.0f;
    float _shown = 0.0f;
    float _time = 0.0f;
    float _nextRefresh = 0.0f;
    engine::Ref<engine::Object> _shower;
    CSScreenCover::Hold _cover;
};

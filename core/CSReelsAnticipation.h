#pragma once
#include <array>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

class CSReels;

// The suspense of a spin, on the reel set's object: once two scatters stand on the reels that
// have landed while others still turn, those turning reels light up and the rising
// "anticipation" sound plays, once a spin. It only watches: the reels stop when and as they
// would without it.
class CSReelsAnticipation : public engine::Component {
public:
    static constexpr int kScatters = 2;
    static constexpr float kFadeIn = 0.05f;
    static constexpr float kFadeOut = 0.3f;

    // The picture laid over a lit reel's window and its tint.
    std::string glowSprite;
    engine::Color glowColor = engine::Color::white();

    // Whether reel `column` is lit now (its light still fading out counts as not lit).
    bool lit(int column) const { return _lit[static_cast<std::size_t>(column)]; }
    // The light of each reel, 0 to 1 (fades in and out).
    float level(int column) const { return _level[static_cast<std::size_t>(column)]; }

    void Start() override;
    void Update() override;

private:
    engine::Ref<CSReels> _reels;
    std::array<engine::Ref<engine::Image>, 5> _glows;
    std::array<bool, 5> _lit{};
    std::array<float, 5> _level{};
    bool _played = false;
};

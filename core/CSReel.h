#pragma once
#include <array>
#include <functional>
#include <optional>

#include "core/CS2DBoolArray.h"
#include "core/CSReelRandom.h"
#include "core/CSSymbol.h"
#include "core/CSSymbolType.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tween.h"

// One reel column of four tiles: rows 0 ... 2 fill the window (row 0 at the bottom), row 3
// waits just above it. A spin scrolls the tiles down; a tile leaving the bottom re-enters at
// the top with a new kind.
class CSReel : public engine::Cloneable<CSReel> {
public:
    static constexpr int kRolls = 6;
    static constexpr float kDuration = 2.5f;
    static constexpr float kColumnDelay = 0.1f;

    // The tile template (its CSSymbol carries the weight list).
    engine::Ref<CSSymbol> symbol;
    // Which weight entries may come up on which column: [entry][column].
    CS2DBoolArray symbolEnabled;
    // Passing tiles blur at speed (off: they stay sharp all the way).
    bool motionBlur = true;

    CSReel() = default;
    CSReel(const CSReel& other);

    // Sizes the reel for tiles of `tile` size in `column` and lays out its four tiles, each
    // with a weighted draw.
    void StartWithSize(engine::Vec2 tile, int column);

    // Six rolls over 2.5 s, starting 0.1 s x column from now, easing in and out; then plays
    // "reel_stop" and runs `callback`. The window's three kinds are drawn (weighted) as the
    // spin starts, so its result is decided from then on; the last roll shows them.
    engine::Tween Animate(std::function<void()> callback);

    // The kinds rows 0 ... 2 must land on in the next Animate instead of weighted draws.
    void RigNextSpin(const std::array<CSSymbolType, 3>& kinds) { _rig = kinds; }
    // While a spin runs: the kinds rows 0 ... 2 land on, drawn as it started.
    const std::optional<std::array<CSSymbolType, 3>>& landing() const { return _rigging; }
    // Ends a running spin at once on its landing kinds, without the stop sound or callback
    // (the game is quitting and pays the spin's result itself).
    void Land();

    CSSymbol* operator[](int row) const;
    void Set(int row, CSSymbol* tile);

    // The reel's motion, from Animate until it lands (its start delay included).
    bool spinning() const { return _spinning; }
    // The tiles are drawn blurred: the reel runs at more than half its top speed.
    bool blurred() const { return _blurred; }

    int column() const { return _column; }
    int count() const { return _count; }
    engine::Vec2 tileSize() const { return _tileSize; }
    const CSReelRandom* reelRandom() const { return _reelRandom ? &*_reelRandom : nullptr; }

private:
    void Roll(float travel);
    void SetBlurred(bool value);
    CSSymbolType WeightedDraw(int row) const;

    engine::Vec2 _tileSize;
    int _count = 4;
    std::array<engine::Ref<CSSymbol>, 4> _symbols;
    engine::Vec2 _size;
    int _column = 0;
    std::optional<CSReelRandom> _reelRandom;
    // Motion state of the running spin.
    float _travelled = 0.0f;
    float _totalTravel = 0.0f;
    bool _spinning = false;
    bool _blurred = false;
    std::optional<std::array<CSSymbolType, 3>> _rig;
    std::optional<std::array<CSSymbolType, 3>> _rigging;
};

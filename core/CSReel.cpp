/*
 * Runs one reel column: StartWithSize builds the draw source and the four tiles, and Animate
 * settles the three landing kinds and starts a tween. Each tween update hands Roll the total
 * distance so far; Roll moves the tiles, wraps those that leave the bottom and gives them new
 * kinds, using the settled ones in the last roll. StartWithSize has to come first, since Roll does
 * nothing without a tile height and a draw source.
 */
#include "core/CSReel.h"

#include <algorithm>
#include <string>

#include "economy/CSSoundManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/RectTransform.h"

// Copies the authored settings only. Tiles, draw source and motion state start fresh, so a clone
// needs its own StartWithSize.
CSReel::CSReel(const CSReel& other)
    : Cloneable<CSReel>(other), symbol(other.symbol), symbolEnabled(other.symbolEnabled), motionBlur(other.motionBlur) {}

void CSReel::StartWithSize(engine::Vec2 tile, int column) {
    _tileSize = tile;
    _column = column;
    if (!symbol) {
        engine::Debug::LogError("CSReel: no tile template");
        return;
    }
    _reelRandom.emplace(symbol->percents, symbolEnabled, column);
    _size = {tile.x, tile.y * static_cast<float>(_count)};
    engine::RectTransform* rect = engine::RectTransform::Of(gameObject());
    rect->set_pivot({0.5f, 0.0f});
    rect->set_sizeDelta(_size);
    for (int r = 0; r < _count; ++r) {
        engine::Object* copy = engine::Instantiate(*symbol->gameObject(), gameObject());
        copy->set_name("Symbol" + std::to_string(r));
        auto* tileSymbol = copy->GetComponent<CSSymbol>();
        _symbols[static_cast<std::size_t>(r)] = tileSymbol;
        // With a tile height of 100, rows 0 ... 3 sit at y = 50, 150, 250 and 350.
        tileSymbol->StartWith(_reelRandom->SmartRandomSymbol(), CSCell(column, r),
                              {0.0f, tile.y * static_cast<float>(r) + tile.y * 0.5f});
    }
}

engine::Tween CSReel::Animate(std::function<void()> callback) {
    // Four tiles times six rolls is 24 tile heights, a whole number of turns, so each tile ends in
    // the row it started in.
    _totalTravel = _tileSize.y * static_cast<float>(_count * kRolls);
    _travelled = 0.0f;
    _rigging = _rig;
    _rig.reset();
    if (!_rigging && _reelRandom)
        _rigging = std::array<CSSymbolType, 3>{_reelRandom->SmartRandomSymbol(), _reelRandom->SmartRandomSymbol(),
                                               _reelRandom->SmartRandomSymbol()};
    _spinning = true;
    const engine::Ref<CSReel> self(this);
    return engine::Tweens::value(gameObject(), 0.0f, 1.0f, kDuration)
        .setDelay(kColumnDelay * static_cast<float>(_column))
        .setEase(engine::Ease::InOutSine)
        .setOnUpdate([self](float v) {
            if (self) self->Roll(self->_totalTravel * v);
        })
        .setOnComplete([self, done = std::move(callback)] {
            if (!self) return;
            // Cleared before `done` runs, because the callback may chain the next spin, whose
            // Animate sets these fields again.
            self->_rigging.reset();
            self->_spinning = false;
            self->SetBlurred(false);
            if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Play("reel_stop");
            if (done) done();
        });
}

void CSReel::Roll(float travel) {
    const float h = _tileSize.y;
    if (h <= 0.0f || !_reelRandom) return;
    // Whole tiles travelled so far; past 20 (= 4 x 6 - 4) the last roll is under way.
    const int n = static_cast<int>(travel / h);
    const float d = travel - _travelled;
    // The 0.01 margin lets the top tile still wrap at exactly 24 heights if rounding leaves it
    // slightly high.
    const float bottom = -0.5f * h + 0.01f;
    for (int i = 0; i < _count; ++i) {
        CSSymbol* tile = _symbols[static_cast<std::size_t>(i)].get();
        if (!tile) continue;
        engine::Object* o = tile->gameObject();
        engine::Vec2 p = o->localPosition();
        p.y -= d;
        if (p.y <= bottom) {
            p.y += h * static_cast<float>(_count);
            o->set_localPosition(p);
            // Tiles 0, 1 and 2 make their last wrap at about 21, 22 and 23 heights and take the
            // landing kinds there. Tile 3 wraps at 24, outside the window, so an unweighted draw
            // will do.
            tile->SetType(n > _count * kRolls - _count && i < 3 ? WeightedDraw(i) : _reelRandom->RandomSymbol());
        } else {
            o->set_localPosition(p);
        }
    }
    _travelled = travel;
    // The eased motion's speed, as a share of its top speed, is 2 sqrt(v (1 - v)) at progress v:
    // above one half the passing tiles blur. Only the look changes: no draw, no timing.
    const float v = _totalTravel > 0.0f ? std::clamp(travel / _totalTravel, 0.0f, 1.0f) : 0.0f;
    // The same test squared, which saves the root: v = 0.5 gives 0.25 and blurs, v = 0.05 gives
    // 0.0475 and stays sharp.
    SetBlurred(motionBlur && v * (1.0f - v) > 1.0f / 16.0f);
}

void CSReel::SetBlurred(bool value) {
    if (value == _blurred) return;
    _blurred = value;
    for (const auto& tile : _symbols)
        if (tile && tile->image()) tile->image()->motionBlur = value;
}

void CSReel::Land() {
    if (!_rigging) return;
    // The tween goes first, so that no later Roll replaces the kinds set below.
    engine::Tweens::cancel(gameObject());
    for (int row = 0; row < 3; ++row)
        if (CSSymbol* tile = _symbols[static_cast<std::size_t>(row)].get()) tile->SetType((*_rigging)[static_cast<std::size_t>(row)]);
    _rigging.reset();
}

CSSymbolType CSReel::WeightedDraw(int row) const {
    if (_rigging) return (*_rigging)[static_cast<std::size_t>(row)];
    return _reelRandom->SmartRandomSymbol();
}

// A row outside 0 ... 3, negative ones included, makes at() throw std::out_of_range.
CSSymbol* CSReel::operator[](int row) const { return _symbols.at(static_cast<std::size_t>(row)).get(); }

void CSReel::Set(int row, CSSymbol* tile) { _symbols.at(static_cast<std::size_t>(row)) = tile; }

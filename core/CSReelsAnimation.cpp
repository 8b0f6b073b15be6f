/*
 * Runs a win presentation as one coroutine that switches lines on and off between timed waits.
 * StartAnimatePlayLines picks the endless or the run-once sequence by whether it gets a callback.
 * `_paylines` holds a value while a presentation runs, so a second start is ignored until the
 * run-once sequence ends or StopAnimatePlayLines clears it. Both sequences go through StartPayline
 * and StopPayline, which drive the overlay and the tiles.
 */
#include "core/CSReelsAnimation.h"

#include <algorithm>

#include "core/CSReels.h"
#include "core/CSSymbol.h"

namespace {

// Paylines hold tiles by their interface; a null entry or a tile that is no CSSymbol gives null,
// and the loops below skip it.
CSSymbol* Tile(CSSymbolTile* tile) { return dynamic_cast<CSSymbol*>(tile); }

}  // namespace

void CSReelsAnimation::Awake() {
    _reels = GetComponent<CSReels>();
    if (engine::Object* line = gameObject()->Find("Line")) _line = line->GetComponent<engine::Image>();
}

void CSReelsAnimation::StartAnimatePlayLines(const CSPaylineList& paylines, std::function<void()> callback) {
    if (paylines.empty() || _paylines) return;
    _paylines.emplace(paylines);
    _list = paylines;
    if (callback)
        _paylineCoroutine = StartCoroutine(AnimatePaylinesFreeGame(paylines, std::move(callback)));
    else
        _paylineCoroutine = StartCoroutine(AnimatePaylines(paylines));
}

// Has no exit of its own: it reads `_paylines` after each wait, so it has to be stopped before
// that is reset.
engine::Sequence CSReelsAnimation::AnimatePaylines(CSPaylineList /*list*/) {
    StartPayline(*_paylines->Current(), 1.0f);
    co_await engine::WaitForSeconds(1.5f);
    for (;;) {
        StopPayline(*_paylines->Current());
        co_await engine::WaitForSeconds(0.5f);
        StartPayline(*_paylines->Next(), 1.0f);
        co_await engine::WaitForSeconds(1.5f);
    }
}

// The list is taken by value, so the coroutine's own copy keeps the paylines alive across the
// waits.
engine::Sequence CSReelsAnimation::AnimatePaylinesFreeGame(CSPaylineList list, std::function<void()> callback) {
    for (const auto& payline : list) {
        StartPayline(*payline, 0.5f);
        co_await engine::WaitForSeconds(0.75f);
        StopPayline(*payline);
        co_await engine::WaitForSeconds(0.25f);
    }
    // The presentation is over before what follows starts (it may be the next spin).
    _paylines.reset();
    _list.clear();
    _paylineCoroutine = 0;
    // Comes last because the callback may start another presentation, whose list and coroutine id
    // must not be overwritten here.
    if (callback) callback();
}

void CSReelsAnimation::StopAnimatePlayLines() {
    if (!_paylines) return;
    // The coroutine goes first, since it would otherwise resume on a `_paylines` that is reset
    // below.
    StopCoroutine(_paylineCoroutine);
    _paylineCoroutine = 0;
    if (_paylines->count() > 0) {
        CSPayline& current = *_paylines->Current();
        StopPayline(current);
        DestroyParticlePayline(current);
    }
    if (_line) _line->set_color(engine::Color::white().WithAlpha(0.0f));
    _paylines.reset();
    _list.clear();
    _shown.reset();
}

void CSReelsAnimation::StartPayline(CSPayline& payline, float multiplier) {
    if (payline.type == CSSymbolType::SymbolScatter) {
        if (auto* scatter = dynamic_cast<CSScatterPlayLine*>(&payline)) ScatterPayline(*scatter);
    } else {
        SetLineForPayline(payline);
    }
    for (CSSymbolTile* t : payline.symbols)
        if (CSSymbol* tile = Tile(t)) tile->StartAnimation(&payline, multiplier);
    // Remember the line on screen, sharing the list's ownership.
    _shown.reset();
    // Matched by address, so a payline that is not in `_list` leaves `_shown` empty.
    for (const auto& entry : _list)
        if (entry.get() == &payline) _shown = entry;
}

void CSReelsAnimation::ScatterPayline(CSScatterPlayLine& payline) {
    if (payline.runned) return;
    // The flag lives in the payline object that the lists share, so later rounds of the cycle do
    // not start the bonus again.
    payline.runned = true;
    if (_reels) _reels->BonusGame(payline.count());
}

void CSReelsAnimation::SetLineForPayline(const CSPayline& payline) {
    if (!_line) return;
    _line->set_color(engine::Color::white());
    // With n = 3 the overlay gets index 2: columns 4 and 3 stay at 0 and 1 beneath it, while
    // columns 2, 1 and 0 end up above it. The clamp keeps the index within 0 to 5.
    const int n = std::clamp(payline.count(), 0, 5);
    // The reels sit at sibling positions 0 ... 4 (column 4 first): the overlay goes under the
    // matched columns 0 ... n - 1 and over the others.
    _line->gameObject()->SetSiblingIndex(5 - n);
    if (payline.line) _line->set_sprite(payline.line->sprite);
}

// Stops the frame animations but not the spawned effects; those are removed by
// DestroyParticlePayline.
void CSReelsAnimation::StopPayline(CSPayline& payline) {
    if (_line) _line->set_color(engine::Color::white().WithAlpha(0.0f));
    for (CSSymbolTile* t : payline.symbols)
        if (CSSymbol* tile = Tile(t)) tile->StopAnimation();
    if (_shown.get() == &payline) _shown.reset();
}

void CSReelsAnimation::DestroyParticlePayline(CSPayline& payline) {
    for (CSSymbolTile* t : payline.symbols)
        if (CSSymbol* tile = Tile(t)) tile->DestroyParticle();
}


#pragma once
#include <functional>
#include <vector>

#include "core/CSReelsSteps.h"
#include "core/CSSymbol.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

class CSReels;

// The expanding-wild step between the reels' stop and the evaluation: while the game manager's
// switch is on, the highest wild of every column slides to the top row, grows over the column
// and turns the column's three tiles into wilds covered by it.
class CSExpandWild : public engine::Component, public ICSExpandWild {
public:
    static constexpr float kSwapSpeed = 10.0f;

    void CheckExpandWild(std::function<void()> callback) override;
    // Per column, the first wild of rows 2, 1, 0.
    std::vector<CSSymbol*> GetWilds() const;
    // Slides the wild to row 2 of its column; returns the slide's duration (0 when it is there).
    float SwapMove(CSSymbol* wild);
    // Exchanges two tiles' rows and cells and slides each to the other's place at `speed` world
    // units per second; returns the slide's duration.
    float SwapSymbols(CSSymbol* s1, CSSymbol* s2, float speed);
    void ExpandWild(CSSymbol* wild);
    void SetReelsWild(CSSymbol* wild);

    void Awake() override;

private:
    engine::Ref<CSReels> _reels;
};

#pragma once
#include <array>
#include <functional>
#include <vector>

#include "core/CSCell.h"
#include "core/CSLine.h"
#include "core/CSPayline.h"
#include "core/CSReelsSteps.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

class CSBigWin;
class CSBottomPanel;
class CSReel;
class CSSymbol;
namespace engine {
class PageView;
}

// The reel set of a machine: builds five reels of tiles on its first frame and runs a spin from
// the press of the spin button to the evaluation of the stopped window, then chains what
// follows (win presentation, auto-spin, free spins). The machines derive from it and change
// only the bonus and the free-game panel, never the cycle.
class CSReels : public engine::Component {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 3;

    // Told the new value whenever `freeGame` changes.
    engine::Event<bool> FreeGameValueChangedEvent;
    // The template the five reels are made from.
    engine::Ref<CSReel> reel;
    std::vector<CSLine> lines;
    engine::Ref<CSBottomPanel> basePanel;
    CSPart<ICSFreeGamePanel> freeGamePanel;
    // Page 0 normal play, page 1 free game.
    engine::Ref<engine::PageView> scrollView;
    engine::Ref<engine::Object> topPanel;
    CSPart<ICSRewardAlert> rewardAlert;
    // The celebration of a spin, or a free game's total, of many bets (none: no celebration).
    engine::Ref<CSBigWin> bigWin;
    std::array<engine::Ref<CSReel>, kColumns> reels;

    // Starts a spin when one may start: banks the held win, checks and charges the bet (not
    // during a free game) and sets the reels rolling.
    void Spin();
    void SetAutoSpin(bool value);
    void AutoSpin();
    void FreeGameAutoSpin();
    // The tile now at that grid position (null outside the grid).
    CSSymbol* CellToSymbol(CSCell cell) const;
    // Evaluates the stopped window and schedules what follows.
    void FindPayLines();
    bool SetPage(int page);
    void StartFreeGame();
    void EndFreeGame();
    // Shows a free game's total, banked spin by spin, in the reward alert.
    void ShowAlert(float reward);
    // The game quits: a spin already charged (its window is drawn as it starts) is ended on
    // that window and its win held or, in a free game, banked, as its evaluation would.
    void SettleSpinOnQuit();

    virtual void CalculateResult(const CSPaylineList& paylines);
    // Any bonus ends auto-spin and locks the bet until its free game ends; the machines add
    // their bonus.
    virtual void BonusGame(int scatterCount);
    virtual void UpdateFreeGamePanel(bool value);

    bool enable() const { return _enable; }
    // A change also locks or frees the panel's buttons, except during auto-spin and free games.
    void set_enable(bool value);
    bool freeGame() const { return _freeGame; }
    void set_freeGame(bool value);
    bool isSpinning() const { return _isSpinning; }
    void set_isSpinning(bool value) { _isSpinning = value; }
    bool autoSpin() const { return _autoSpin; }
    engine::Vec2 tileSize() const { return _tileSize; }
    // Paylines of the last evaluation (empty before the first and when nothing won).
    const CSPaylineList& lastResult() const { return _lastResult; }

    void Start() override;
    void Update() override;

private:
    void SpinCompleted();
    // A spin's win: held on the bet panel, or in a free game added to its total and banked
    // at once (the total on the panel and in the alert then only shows it).
    void HoldWin(float win);
    void PlaySound(const char* name) const;
    void StopSound(const char* name) const;

    engine::Vec2 _tileSize;
    bool _autoSpin = false;
    CSPart<ICSReelAutoSpin> _stateAutoSpin;
    bool _enable = false;
    CSPart<ICSReelsAnimation> _reelAnimation;
    bool _freeGame = false;
    CSPart<ICSExpandWild> _expandWild;
    bool _isSpinning = false;
    // From the start of a spin until its window is evaluated.
    bool _spinUnpaid = false;
    CSPaylineList _lastResult;
    // The next chained spin (auto-spin or free spin) waits for the reels to be uncovered.
    bool _chainWaiting = false;
};

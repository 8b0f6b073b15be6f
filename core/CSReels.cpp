#include "core/CSReels.h"

#include <string>

#include "core/CSBigWin.h"
#include "core/CSBottomPanel.h"
#include "core/CSFindMatchManager.h"
#include "core/CSReel.h"
#include "core/CSSpinRig.h"
#include "core/CSSymbol.h"
#include "economy/CSGameManager.h"
#include "economy/CSScreenCover.h"
#include "economy/CSSoundManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/ui/PageView.h"
#include "platform/ui/RectTransform.h"

namespace {

const char* BoolName(bool value) { return value ? "True" : "False"; }

// The process-wide evaluator; a scene that forgot to place one gets one made here.
CSFindMatchManager& Evaluator() {
    if (!CSFindMatchManager::instance)
        engine::Object::Create("CSFindMatchManager")->AddComponent<CSFindMatchManager>();
    return *CSFindMatchManager::instance;
}

}  // namespace

void CSReels::PlaySound(const char* name) const {
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Play(name);
}

void CSReels::StopSound(const char* name) const {
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Stop(name);
}

void CSReels::Start() {
    engine::Object* self = gameObject();
    // The expanding-wild switch belongs to the free game that set it: a machine starts without it.
    if (CSGameManager::instance) CSGameManager::instance->expandWild = false;
    _stateAutoSpin = CSPart<ICSReelAutoSpin>::Find(self);
    _expandWild = CSPart<ICSExpandWild>::Find(self);
    _reelAnimation = CSPart<ICSReelsAnimation>::Find(self);

    const engine::Rect area = engine::RectTransform::Of(self)->rect();
    _tileSize = {area.width / static_cast<float>(kColumns), area.height / static_cast<float>(kRows)};
    if (!reel) {
        engine::Debug::LogError("CSReels: no reel template");
    } else {
        for (int i = 0; i < kColumns; ++i) {
            engine::Object* copy = engine::Instantiate(*reel->gameObject(), self);
            copy->set_name("Reel" + std::to_string(i));
            auto* column = copy->GetComponent<CSReel>();
            reels[static_cast<std::size_t>(i)] = column;
            column->StartWithSize(_tileSize, i);
            // Origin of the layout: the left and bottom edges of the reel set's rectangle.
            copy->set_localPosition({area.x + _tileSize.x * static_cast<float>(i) + _tileSize.x * 0.5f, area.y});
            // Reel 4 is drawn first and reel 0 last.
            copy->SetAsFirstSibling();
        }
    }
    set_enable(true);
    _isSpinning = false;
}

void CSReels::Update() {
    // A chained spin held back by an alert or a window runs once the reels can be seen again
    // (an auto-spin only if the player has not stopped it meanwhile).
    if (_chainWaiting && !CSScreenCover::covered()) {
        _chainWaiting = false;
        if (_freeGame)
            FreeGameAutoSpin();
        else
            AutoSpin();
    }
    // Outside free games the spin button comes back whenever the reels stand or auto-spin
    // runs, so that a press can always stop auto-spin.
    if (_freeGame || !basePanel) return;
    if (!basePanel->enableSpin() && (_autoSpin || !_isSpinning)) basePanel->set_enableSpin(true);
}

void CSReels::Spin() {
    if (!_enable || !basePanel) return;
    CSBottomPanel& panel = *basePanel;
    if (!_freeGame && panel.win() > 0.0f && panel.coins) panel.coins->Add(panel.win(), false);
    const bool canSpin = panel.CanSpin();
    if (!_freeGame) {
        if (!canSpin) {
            SetAutoSpin(false);
            return;
        }
        panel.coins->Add(-static_cast<float>(panel.totalBet()), false);
        panel.AddXP();
    }
    set_enable(false);
    if (_reelAnimation) _reelAnimation->StopAnimatePlayLines();
    panel.set_win(0.0f);
    _lastResult.clear();
    PlaySound("spin_start");
    PlaySound("reel_spin");
    _isSpinning = true;
    _spinUnpaid = true;

    const auto rigged = CSSpinRig::TakeForSpin();
    const engine::Ref<CSReels> self(this);
    for (int c = 0; c < kColumns; ++c) {
        CSReel* column = reels[static_cast<std::size_t>(c)].get();
        if (!column) continue;
        if (rigged) {
            const auto& w = *rigged;
            const auto i = static_cast<std::size_t>(c);
            column->RigNextSpin({w[0][i], w[1][i], w[2][i]});
        }
        if (c == kColumns - 1) {
            column->Animate([self] {
                if (self) self->SpinCompleted();
            });
        } else {
            column->Animate(nullptr);
        }
    }
}

void CSReels::SpinCompleted() {
    StopSound("reel_spin");
    PlaySound("spin_stop");
    // Idle before the evaluation runs: an auto-spin chained from it is a new spin, and must
    // not be marked as stopped once this step returns.
    _isSpinning = false;
    const bool expanding = CSGameManager::instance && CSGameManager::instance->expandWild;
    if (_expandWild && expanding) {
        const engine::Ref<CSReels> self(this);
        _expandWild->CheckExpandWild([self] {
            if (self) self->FindPayLines();
        });
    } else {
        FindPayLines();
    }
}

void CSReels::FindPayLines() {
    _spinUnpaid = false;
    set_enable(true);
    CSPaylineList result = Evaluator().GetPayLines(
        lines, [this](const CSCell& cell) -> CSSymbolTile* { return CellToSymbol(cell); }, _freeGame);
    if (!result.empty()) {
        CalculateResult(result);
        return;
    }
    if (_freeGame)
        FreeGameAutoSpin();
    else
        AutoSpin();
}

void CSReels::CalculateResult(const CSPaylineList& paylines) {
    _lastResult = paylines;
    CSFindMatchManager& evaluator = Evaluator();
    const std::int32_t totalBet = basePanel ? basePanel->totalBet() : 0;
    const float lineBet = CSFindMatchManager::LineBet(totalBet, static_cast<int>(lines.size()));
    const float win = evaluator.WinAmountForPaylines(paylines, lineBet);
    // A win of many bets is celebrated (with its own sound) before the next spin; a free game
    // celebrates its total once it ends.
    const bool celebrated =
        !_freeGame && win > 0.0f && bigWin && bigWin->Celebrate(win, static_cast<float>(totalBet));
    // Below a celebration, the win's size picks its sound (small, medium, large).
    if (win > 0.0f && !celebrated) {
        const std::string sound = bigWin ? bigWin->data.WinSoundFor(win, static_cast<float>(totalBet)) : "Win_1";
        PlaySound(sound.c_str());
    }

    std::function<void()> next;
    const engine::Ref<CSReels> self(this);
    HoldWin(win);
    if (!_freeGame) {
        if (_autoSpin) next = [self] {
            if (self) self->AutoSpin();
        };
    } else {
        next = [self] {
            if (self) self->FreeGameAutoSpin();
        };
    }
    if (_reelAnimation) {
        _reelAnimation->StartAnimatePlayLines(paylines, std::move(next));
    } else if (next) {
        // Nothing to show the lines: what follows the showing comes at once.
        next();
    }
}

void CSReels::HoldWin(float win) {
    if (!_freeGame) {
        if (basePanel) basePanel->set_win(win);
        return;
    }
    if (!freeGamePanel) return;
    const double before = freeGamePanel->win();
    freeGamePanel->SetWin(win);
    const double won = static_cast<double>(freeGamePanel->win()) - before;
    if (won > 0.0 && basePanel && basePanel->coins) basePanel->coins->Hold(won);
}

void CSReels::SettleSpinOnQuit() {
    if (!_spinUnpaid) return;
    _spinUnpaid = false;
    _isSpinning = false;
    StopSound("reel_spin");
    for (const engine::Ref<CSReel>& column : reels)
        if (column) column->Land();
    // Wilds that would grow over their reel count as grown.
    if (CSGameManager::instance && CSGameManager::instance->expandWild)
        for (int c = 0; c < kColumns; ++c) {
            bool wild = false;
            for (int r = 0; r < kRows; ++r)
                if (CSSymbol* tile = CellToSymbol({c, r}); tile && tile->type == CSSymbolType::SymbolWild) wild = true;
            for (int r = 0; wild && r < kRows; ++r)
                if (CSSymbol* tile = CellToSymbol({c, r})) tile->type = CSSymbolType::SymbolWild;
        }
    const CSPaylineList result = Evaluator().GetPayLines(
        lines, [this](const CSCell& cell) -> CSSymbolTile* { return CellToSymbol(cell); }, _freeGame);
    if (result.empty()) return;
    const std::int32_t totalBet = basePanel ? basePanel->totalBet() : 0;
    const float lineBet = CSFindMatchManager::LineBet(totalBet, static_cast<int>(lines.size()));
    const float win = Evaluator().WinAmountForPaylines(result, lineBet);
    if (win > 0.0f) HoldWin(win);
}

void CSReels::BonusGame(int /*scatterCount*/) {
    SetAutoSpin(false);
    // The free game the bonus leads to plays at this spin's bet.
    if (basePanel) basePanel->set_betLocked(true);
}

CSSymbol* CSReels::CellToSymbol(CSCell cell) const {
    if (cell.column < 0 || cell.column >= kColumns) return nullptr;
    CSReel* column = reels[static_cast<std::size_t>(cell.column)].get();
    if (!column || cell.row < 0 || cell.row >= column->count()) return nullptr;
    return (*column)[cell.row];
}

void CSReels::set_enable(bool value) {
    if (value == _enable) return;
    _enable = value;
    if (!_freeGame && !_autoSpin && basePanel) basePanel->SetEnable(value);
}

void CSReels::SetAutoSpin(bool value) {
    if (_freeGame || _autoSpin == value) return;
    _autoSpin = value;
    if (!value) _chainWaiting = false;
    if (_stateAutoSpin) _stateAutoSpin->SwapSpinSprite(basePanel.get());
    if (value) AutoSpin();
}

void CSReels::AutoSpin() {
    if (_freeGame || !_autoSpin) return;
    if (CSScreenCover::covered()) {
        _chainWaiting = true;
        return;
    }
    Spin();
}

void CSReels::set_freeGame(bool value) {
    engine::Debug::Log(std::string("Set freegame ") + BoolName(_freeGame) + " > " + BoolName(value));
    if (value == _freeGame) return;
    _freeGame = value;
    engine::Debug::Log("Set freegame SET");
    if (basePanel) {
        basePanel->set_enableSpin(!value);
        basePanel->set_betLocked(value);
    }
    FreeGameValueChangedEvent.Invoke(value);
    if (value)
        StartFreeGame();
    else
        EndFreeGame();
}

void CSReels::StartFreeGame() {
    _autoSpin = false;
    _chainWaiting = false;
    SetPage(1);
    UpdateFreeGamePanel(true);
    const engine::Ref<CSReels> self(this);
    engine::Tweens::delayedCall(gameObject(), 1.0f, [self] {
        if (self) self->FreeGameAutoSpin();
    });
}

void CSReels::EndFreeGame() {
    SetPage(0);
    UpdateFreeGamePanel(false);
    if (CSGameManager::instance) CSGameManager::instance->expandWild = false;
}

void CSReels::UpdateFreeGamePanel(bool value) {
    if (!freeGamePanel) return;
    if (value) {
        freeGamePanel->set_win(0.0f);
    } else {
        if (freeGamePanel->win() > 0.0f) {
            // The celebration shows over the total's alert, which waits beneath it for Collect.
            if (bigWin && basePanel) bigWin->Celebrate(freeGamePanel->win(), static_cast<float>(basePanel->totalBet()));
            ShowAlert(freeGamePanel->win());
        }
        freeGamePanel->set_freeSpins(0);
    }
}

void CSReels::FreeGameAutoSpin() {
    const int spins = freeGamePanel ? freeGamePanel->freeSpins() : 0;
    if (spins < 1) {
        set_freeGame(false);
        return;
    }
    if (CSScreenCover::covered()) {
        _chainWaiting = true;
        return;
    }
    freeGamePanel->set_freeSpins(spins - 1);
    Spin();
}

bool CSReels::SetPage(int page) {
    if (!scrollView || scrollView->currentPage() == page) return false;
    scrollView->MoveToPage(page);
    return true;
}

void CSReels::ShowAlert(float reward) {
    if (rewardAlert) rewardAlert->ShowCreditedReward(reward);
}

/*
 * Turns a scatter count into a themed bonus round and then fills the free game panel. In each
 * theme BonusGame runs the base step, looks up the settings for the count and opens the alert;
 * UpdateFreeGamePanel later copies the outcome to the panel. Two themes read that outcome from the
 * alert's bonus game, while CSCSReels reads the settings it stored itself, so BonusGame has to
 * come first there.
 */
#include "core/CSThemeReels.h"

#include <algorithm>

#include "core/CSBottomPanel.h"
#include "core/CSFreeGamePanel.h"
#include "core/CSReel.h"
#include "core/CSSymbol.h"

namespace {

// Lets counts above five share the top row of each table: 7 becomes 5, while 2 stays 2.
int Capped(int count) { return std::min(5, count); }

}  // namespace

std::int32_t CSZLReel::SettingsForScatter(int count) {
    switch (Capped(count)) {
    case 4: return 4;
    case 5: return 5;
    default: return 3;
    }
}

void CSZLReel::BonusGame(int scatterCount) {
    CSReels::BonusGame(scatterCount);
    if (!alert) return;
    // Set before Appear, which receives no settings in this call.
    alert->set_graveCount(SettingsForScatter(scatterCount));
    alert->Appear(nullptr);
}

void CSZLReel::UpdateFreeGamePanel(bool value) {
    CSReels::UpdateFreeGamePanel(value);
    if (!value) return;
    auto* panel = dynamic_cast<CSZLFreeGamePanel*>(freeGamePanel.get());
    // The game is reached through the alert, so without an alert the panel keeps its previous
    // numbers.
    const ICSBonusGame* game = alert ? alert->bonusGame() : nullptr;
    if (!panel || !game) return;
    panel->set_multiplier(game->multiplier() + 1);
    panel->set_freeSpins(game->freeSpins());
}

CSLFBonusGameSettings CSLFReels::SettingsForScatter(int count) {
    switch (Capped(count)) {
    case 3: return {3, 0, 5};
    case 4: return {4, 0, 7};
    case 5: return {5, 0, 10};
    default: return {};
    }
}

void CSLFReels::BonusGame(int scatterCount) {
    CSReels::BonusGame(scatterCount);
    if (!alert) return;
    alert->set_settings(SettingsForScatter(scatterCount));
    alert->Appear(nullptr);
}

void CSLFReels::UpdateFreeGamePanel(bool value) {
    CSReels::UpdateFreeGamePanel(value);
    if (!value) return;
    auto* panel = dynamic_cast<CSLFFreeGamePanel*>(freeGamePanel.get());
    if (!panel) return;
    // The bet comes from the base panel and is filled in even when no bonus game exists.
    if (basePanel) panel->set_totalBet(basePanel->totalBet());
    if (const ICSBonusGame* game = alert ? alert->bonusGame() : nullptr) {
        panel->set_multiplier(game->multiplier());
        panel->set_freeSpins(game->freeSpins());
    }
}

CSCSBonusGameSettings CSCSReels::SettingsForScatter(int count) {
    switch (Capped(count)) {
    case 3: return {8, 1000.0f, 2};
    case 4: return {12, 2500.0f, 3};
    case 5: return {15, 5000.0f, 3};
    default: return CSCSBonusGameSettings::Zero();
    }
}

void CSCSReels::BonusGame(int scatterCount) {
    CSReels::BonusGame(scatterCount);
    // Stored before the alert check, so the free game panel gets its numbers even without an
    // alert. Fewer than three scatters overwrite an earlier round's settings with Zero.
    _settings = SettingsForScatter(scatterCount);
    if (alert) alert->Appear(_settings, nullptr);
}

void CSCSReels::UpdateFreeGamePanel(bool value) {
    CSReels::UpdateFreeGamePanel(value);
    if (!value) return;
    auto* panel = dynamic_cast<CSCSFreeGamePanel*>(freeGamePanel.get());
    if (!panel) return;
    if (basePanel) panel->set_totalBet(basePanel->totalBet());
    panel->set_multiplier(_settings.multiplier);
    panel->set_freeSpins(_settings.freeSpins);
}

/*
 * Passes the player from a start alert to its bonus game: a press while the alert is closing or
 * inactive is ignored, otherwise the alert closes and the game opens with the values the setters
 * stored beforehand.
 */
#include "minigames/CSBonusStartAlerts.h"

void CSZLBGStartAlert::OnCollect() {
    if (_closing || !_active) return;
    CSAlert::OnCollect();
    if (bonusGame_) bonusGame_->Appear(graveCount);
    if (reels)
        if (auto presentation = CSPart<ICSReelsAnimation>::Find(reels->gameObject())) presentation->StopAnimatePlayLines();
}

void CSLFBGStartAlert::OnStart() {
    if (_closing || !_active) return;
    Disappear(nullptr);
    BonusGame();
}

void CSLFBGStartAlert::BonusGame() {
    if (bonusGame_) bonusGame_->Appear(settings);
}

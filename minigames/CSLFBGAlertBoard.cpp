#include "minigames/CSLFBGAlertBoard.h"

#include <string>

void CSLFBGAlertBoard::set_multiplier(std::int32_t value) {
    _multiplier = value;
    // X1 multiplies nothing: a board lists a multiplier only when it is a prize.
    if (multiplierGameObject) multiplierGameObject->SetActive(value > 1);
    if (multiplierLabel) multiplierLabel->set_text("X" + std::to_string(value));
}

void CSLFBGAlertBoard::set_freeSpins(std::int32_t value) {
    _freeSpins = value;
    if (freeSpinsGameObject) freeSpinsGameObject->SetActive(value > 0);
    if (freeSpinsLabel) freeSpinsLabel->set_text(std::to_string(value));
}

void CSLFBGAlertBoard::set_expandWild(bool value) {
    _expandWild = value;
    if (expandWildGameObject) expandWildGameObject->SetActive(value);
}

#include "minigames/CSLFBGAlertBoard.h"

#include <string>

void CSLFBGAlertBoard::set_multiplier(std::int32_t value) {
    _multiplier = value;
    if (multiplierGameObject) multiplierGameObject->SetActive(value > 0);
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

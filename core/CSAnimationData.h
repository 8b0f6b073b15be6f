#pragma once
#include <string>
#include <vector>

// A frame animation: pictures (asset paths under assets/) in playing order, the time of one pass
// at speed 1, and an authored delay that the frame player does not apply.
struct CSAnimationData {
    std::vector<std::string> frames;
    float duration = 0.0f;
    float delay = 0.0f;
};

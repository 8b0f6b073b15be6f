#pragma once
#include <string>

namespace AdNetworks {

// A short notice to the player ("No video available right now..."): a card near the bottom
// of the screen that fades after a few seconds of real time and never takes the pointer.
class AdsMessage {
public:
    static constexpr float kSeconds = 3.0f;
    static void Show(const std::string& text);
    // The text on screen, or "" when no notice is up.
    static std::string Current();
};

}  // namespace AdNetworks

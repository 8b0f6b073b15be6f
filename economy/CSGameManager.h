#pragma once
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/SingleInstance.h"

// Process-wide manager: fixes the frame rate, carries the machines' shared expanding-wild
// switch and opens the game's store page.
class CSGameManager : public engine::Component {
public:
    static inline engine::SingleInstance<CSGameManager> instance;

    // Set by the mill bonus, read by the spin cycle, cleared when a free game ends. Not saved.
    bool expandWild = false;
    // Store link of the other mobile platform; a deployment setting nobody reads.
    std::string iosAppLink = "https://apps.apple.com/app/id0000000000";

    std::string androidAppLink() const;

    void Awake() override;
    void Loaded();
    void Rate();
};

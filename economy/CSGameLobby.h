#pragma once
#include <functional>
#include <string>
#include <vector>

#include "economy/CSBonusWheel.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

// A machine of the lobby list: the scene it opens (also saved as the last machine played) and
// its tile picture.
struct CSGameBackData {
    std::string sceneName;
    std::string sprite;
    int experience = 0;  // not read by the game
};

// One machine tile: its picture sits at the sprite's own size, `imageOffset` above the centre.
class CSGameBack : public engine::Component {
public:
    CSGameBackData data;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> playButton;
    float imageOffset = 0.0f;

    void Start() override;
};

// The lobby's list set-up: the machines, the tile template and the coming-soon tile. The
// scene builder reads it; the game's code does not.
class CSLobbyScrollView : public engine::Component {
public:
    std::vector<CSGameBackData> scenes;
    engine::Prefab sceneBoard;
    engine::Ref<engine::Object> comingSoon;
};

// The lobby controller: highlights the tile of the machine played last and starts a machine
// when its tile is pressed.
class CSGameLobby : public engine::Component {
public:
    engine::Ref<CSBonusWheel> wheel;
    // Whose children are the machine tiles (each a CSGameBack with a highlight toggle).
    engine::Ref<engine::Object> themesContent;

    // How a chosen machine is opened: by default the machine scene itself by name. The app
    // routes it through the machine's loading screen.
    static inline std::function<void(const std::string& sceneName)> openMachine;

    void Start() override;
    void FindLastSelectedTheme();
    // Starts the tile's machine: saves it as the last one and opens it. One press starts it,
    // the highlighted tile included; ignored while the last choice is being restored.
    void OnPlay(engine::Object* tile);
    void OnWheel();

    // The scene name of the highlighted tile, or "".
    std::string highlighted() const;

private:
    bool _onload = true;
    bool _leaving = false;
};

// The lobby's menu button: a toggle that shows the small settings while on, and switches off
// when the pointer goes down anywhere but on the menu's own layer ("MenuPanel").
class CSMenuToggle : public engine::Component, public engine::KeyHandler {
public:
    // Shows or hides the menu's popup (the small settings).
    std::function<void(bool show)> miniSettings;

    bool open() const;
    void OnMiniSettings(bool value);
    // While open the menu takes every key; Escape closes it.
    bool OnKey(const std::string& key) override;

    void Awake() override;
    void Update() override;

private:
    bool PointerOverMenu() const;
    engine::Ref<engine::Toggle> _toggle;
    std::string _toggleMask;
};

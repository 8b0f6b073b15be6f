#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// Which way the loading screens go: into a machine or back to the lobby.
enum class CSLoadingState : std::int32_t { In = 0, Out = 1 };

// The loading screen's bar: slides in from the left by its own width as the value grows, with
// the value as a percentage beside it.
class CSLFProgressBar : public engine::Component {
public:
    engine::Ref<engine::RectTransform> bar;
    engine::Ref<engine::Text> text;

    float value() const { return _value; }
    void set_value(float v) { SetValue(v); }
    void SetValue(float v);

private:
    float _value = 0.0f;
};

// The loading screen of LuckyFarm (and, through the variants, of the other machines): waits
// 1.0 s, then runs its bar over 0.9 s and asks the scene loader for the lobby or the machine.
class CSLFLoading : public engine::Component {
public:
    // The direction of every loading screen; set just before switching to one.
    static inline CSLoadingState state = CSLoadingState::In;

    engine::Ref<CSLFProgressBar> progressBar;

    // Chooses the target by `state`.
    virtual void Load();
    void Load(const std::string& sceneName);

    // The scene this screen takes the player to.
    std::string target() const;
    // The machine this screen belongs to.
    virtual const char* machine() const { return "LuckyFarm"; }

    void Start() override;
    void OnDestroy() override;
};

class CSZLLoading : public CSLFLoading {
public:
    const char* machine() const override { return "Zombieland"; }
};

class CSCSLoading : public CSLFLoading {
public:
    const char* machine() const override { return "SevenSlots"; }
};

#pragma once
// The platform's modal dialogs: a title, a message and buttons. Each dialog reports exactly
// one outcome: one of its buttons, or a dismissal (however it was closed).
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"

namespace engine {
class Object;
}

namespace popups_sdk {

struct PopupButton {
    std::string text;
    std::function<void()> action;
    std::string link;  // opened when the button is chosen (the rate dialog's store page)
};

struct PopupSpec {
    std::string title;
    std::string message;
    std::vector<PopupButton> buttons;
    std::function<void()> onDismiss;
};

class PopupPlugin {
public:
    virtual ~PopupPlugin() = default;
    virtual void Show(PopupSpec spec) = 0;
    static PopupPlugin& Current();
    static void SetCurrent(PopupPlugin* plugin);  // null: the local one
};

// The desktop's dialogs, drawn by the game above everything: "NativePopup" with "Dim" and
// "Panel" ("Title", "Message", "Button0", "Button1", ...). Escape dismisses the dialog.
class LocalPopups : public PopupPlugin {
public:
    void Show(PopupSpec spec) override;
    engine::Object* open() const { return open_.get(); }
    // Ends the open dialog as a dismissal; false when none is open.
    bool Dismiss();

private:
    void Finish(std::function<void()> outcome);
    engine::Ref<engine::Object> open_;
};

// For tests: keeps what was asked and answers when told to.
class ScriptedPopups : public PopupPlugin {
public:
    void Show(PopupSpec spec) override { shown.push_back(std::move(spec)); }
    std::vector<PopupSpec> shown;
};

}  // namespace popups_sdk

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
    // The platform's busy indicator, a spinner with a title and a message, on and off. It
    // takes no answer and stays until hidden.
    virtual void ShowBusy(const std::string& title, const std::string& message) = 0;
    virtual void HideBusy() = 0;
    static PopupPlugin& Current();
    static void SetCurrent(PopupPlugin* plugin);  // null: the local one
};

// The desktop's dialogs, drawn by the game above everything: "NativePopup" with "Dim" and
// "Panel" ("Title", "Message", "Button0", "Button1", ...). Escape dismisses the dialog. The busy
// indicator is "NativeBusy" ("Dim", "Panel" with "Title", "Message" and a turning "Spinner"),
// under the dialogs; nothing closes it but HideBusy.
class LocalPopups : public PopupPlugin {
public:
    void Show(PopupSpec spec) override;
    void ShowBusy(const std::string& title, const std::string& message) override;
    void HideBusy() override;
    engine::Object* open() const { return open_.get(); }
    engine::Object* busy() const { return busy_.get(); }
    // Ends the open dialog as a dismissal; false when none is open.
    bool Dismiss();

private:
    void Finish(std::function<void()> outcome);
    engine::Ref<engine::Object> open_;
    engine::Ref<engine::Object> busy_;
};

// For tests: keeps what was asked and answers when told to.
class ScriptedPopups : public PopupPlugin {
public:
    void Show(PopupSpec spec) override { shown.push_back(std::move(spec)); }
    void ShowBusy(const std::string& title, const std::string& message) override {
        busy.push_back("show " + title + " / " + message);
    }
    void HideBusy() override { busy.push_back("hide"); }
    std::vector<PopupSpec> shown;
    std::vector<std::string> busy;  // the indicator's calls in order
};

}  // namespace popups_sdk

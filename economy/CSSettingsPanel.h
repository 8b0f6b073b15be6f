#pragma once
#include <string>

#include "economy/CSBankCoinPanel.h"
#include "economy/CSPanelWindow.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"

// The full settings window: the sound and music switches and the master volume of the saved
// record, and the purchase restore. The game stands still while it is open. Inside `board`:
// "Content/Effects/Sound/Toggle", "Content/Effects/Music/Toggle" and "Content/Volume/Slider".
class CSSettingsPanel : public CSPanelWindow {
public:
    // The social buttons' input groups, left as the scene sets them.
    engine::Ref<engine::CanvasGroup> fbInvite;
    engine::Ref<engine::CanvasGroup> fbLogin;
    engine::Ref<CSBankCoinPanel> coinPanel;

    void Awake() override;
    // Shows the saved switches and volume on the controls (without telling their handlers).
    void UpdateValues();
    void Appear();

    void OnSound(bool value);
    void OnMusic(bool value);
    // Saves the volume and sets the master volume at once.
    void OnVolume(float value);
    // Asks the purchase manager to restore purchases (only Apple's store does anything).
    void OnRestore();
    void OnFacebookLogin() {}
    void OnFacebookLogout() {}
    void OnFacebookInvite() {}
    void UpdateFacebookStatus() {}
};

// The lobby menu's small settings popup: a sound switch ("Sound") and a button that opens the
// full settings. It scales in and out on real time.
class CSSettingsPanelSmall : public engine::Component {
public:
    engine::Ref<CSSettingsPanel> settings;
    float duration = 0.25f;

    bool show() const { return _show; }
    // A change scales the popup in or out and opens it to input exactly while shown.
    void set_show(bool value);
    void Appear();
    void Disappear();

    void OnSound(bool value);
    void OnSettings();
    void OnContactUs() {}
    // Opens "mailto:" + email with the subject and body percent-encoded (spaces as "%20").
    static void SendEmail(const std::string& email, const std::string& subject, const std::string& body);

    void Start() override;

private:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    bool _show = false;
};

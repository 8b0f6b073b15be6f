#pragma once
// The consent provider of a desktop build: the game's own dialog. On the first start it asks
// with two separate switches, analytics and personalised ads, both off until the player turns
// them on; the choices are kept in the stored settings, and later runs answer at once from
// them without a dialog. The settings' privacy page changes them through Change().
#include <optional>

#include "platform/engine/Ref.h"
#include "platform/sdk/consent/ConsentPlugin.h"

namespace engine {
class Object;
}

namespace consent_sdk {

class LocalConsentDialog : public ConsentPlugin {
public:
    static constexpr const char* AnalyticsKey = "consent_analytics";
    static constexpr const char* AdsKey = "consent_ads";

    struct Choices {
        bool analytics = false;
        bool ads = false;
    };

    // Without it (runs no player watches) an unanswered question is answered "false" twice at
    // once, and nothing is kept: nothing is allowed until someone chooses.
    bool showDialog = true;

    ~LocalConsentDialog() override;
    void GetUserConsent(const std::string& publisherId, ConsentReceiver receiver) override;

    // The choices kept from an earlier answer, if any.
    static std::optional<Choices> Stored();

    // The dialog on screen, or null. Objects: "ConsentDialog" with "Dim" and "Panel"
    // ("Title", "Body", "Analytics" and "Ads" (each a toggle with "Label"), "Save", "AllowBoth").
    engine::Object* dialog() const { return dialog_.get(); }
    // Answers the open dialog (as its buttons do), or changes the kept choices when none is
    // open: stores them and tells the receiver both answers.
    void Change(Choices choices);

private:
    void Open();
    void Close();
    ConsentReceiver receiver_;
    engine::Ref<engine::Object> dialog_;
};

}  // namespace consent_sdk

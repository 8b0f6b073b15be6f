#pragma once
// The consent dialog provider. Asked once per run with the publisher identifier, it answers
// on the main loop with two texts, "true" or "false": whether analytics may be collected and
// whether personalised ads may be shown. The two answers are independent and may come in
// either order; a provider may answer again later when the player changes a choice.
#include <functional>
#include <string>
#include <vector>

namespace consent_sdk {

struct ConsentReceiver {
    std::function<void(const std::string&)> analytics;
    std::function<void(const std::string&)> ads;
};

class ConsentPlugin {
public:
    virtual ~ConsentPlugin() = default;
    virtual void GetUserConsent(const std::string& publisherId, ConsentReceiver receiver) = 0;

    // The installed provider; null until one is installed (no request can be made then).
    static ConsentPlugin* Current();
    static void SetCurrent(ConsentPlugin* plugin);
};

// For tests: records each request and answers only when told to.
class ScriptedConsentPlugin : public ConsentPlugin {
public:
    void GetUserConsent(const std::string& publisherId, ConsentReceiver receiver) override {
        publisherIds.push_back(publisherId);
        receiver_ = std::move(receiver);
    }
    void AnswerAnalytics(const std::string& v) { if (receiver_.analytics) receiver_.analytics(v); }
    void AnswerAds(const std::string& v) { if (receiver_.ads) receiver_.ads(v); }
    std::vector<std::string> publisherIds;

private:
    ConsentReceiver receiver_;
};

}  // namespace consent_sdk

#pragma once
// Asks the player for privacy consent through the installed consent provider, once per run,
// shortly after start, and passes the two answers (analytics, personalised ads) on to their
// listeners. The local provider needs no network, so the question is asked offline too.
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

class GDPRConsent : public engine::Component {
public:
    static constexpr const char* ANALYTICS_LAST_TIME_KEY = "_isAnalyticsEnabledLastTime";
    // Used when the scene gives no publisher identifier (a deployment setting).
    static inline std::string defaultPublisherID = "pub-0000000000000000";

    bool isLog = true;
    std::string publisherID;
    engine::Event<bool> OnAdsConsent;
    engine::Event<bool> OnAnalyticsConsent;

    static GDPRConsent* instance() { return _instance; }

    bool isConsentAdsSet() const { return _isConsentAdsSet; }
    bool isConsentAds() const { return _isConsentAds; }
    bool isConsentAnalyticsSet() const { return _isConsentAnalyticsSet; }
    bool isConsentAnalytics() const { return _isConsentAnalytics; }

    // Subscribes to an answer and, when it is known already, tells the handler at once.
    void SubscribeAnalytics(const void* owner, std::function<void(bool)> handler);
    void SubscribeAds(const void* owner, std::function<void(bool)> handler);

    static bool isAnalyticsEnabledLastTime();
    static void set_isAnalyticsEnabledLastTime(bool value);
    // The engine's own usage statistics follow the analytics answer (and the last run's).
    static bool usageAnalyticsEnabled() { return _usageAnalytics; }
    static bool isInternetConnectionAvailable();

    // The provider's answers ("true" in any letter case grants, anything else refuses).
    void submitUserConsentAnalytics(const std::string& value);
    void submitUserConsentAds(const std::string& value);

    // The identifier sent to the provider: publisherID, or the default when it is blank.
    std::string EffectivePublisherID() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void _GetConsent();
    void Log(const std::string& line) const;

    static inline GDPRConsent* _instance = nullptr;
    static inline bool _usageAnalytics = false;
    bool _registered = false;
    bool _isConsentAdsSet = false, _isConsentAds = false;
    bool _isConsentAnalyticsSet = false, _isConsentAnalytics = false;
};

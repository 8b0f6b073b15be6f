/*
 * Builds the advertising objects from ads.json and opens them to the automation driver. SetUpAds
 * parses the file, reads its fields through the checking helpers, fills the shared LocalAds
 * network, makes it current, then creates the manager and writes the unit settings into it. The
 * driver's commands and state report act on that same network. SetAdsForAutomation has to be
 * called before SetUpAds, which reads the flag only while setting up.
 */
#include "app/AdsSetup.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ads/AdNetworksManager.h"
#include "ads/AdsIntervals.h"
#include "ads/AdsMessage.h"
#include "ads/LoadingScreenPopup.h"
#include "app/Automation.h"
#include "platform/engine/Object.h"
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Assets.h"

namespace app {
namespace {

using nlohmann::json;

// Messages carry the field name only; SetUpAds catches them and puts the file path in front.
struct AdsConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result points into the given object, which must outlive it. The prefix in where makes
// messages exact: "network." with "fill" reports "network.fill". A section that is not a JSON
// object finds nothing, so its fields are reported as missing.
const json& Field(const json& object, const char* name, const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) throw AdsConfigError("missing \"" + where + name + "\"");
    return *it;
}
// A simulated load or video lasts at most ten minutes; pacing delays at most a day.
constexpr double kMostAdSeconds = 600.0;
constexpr double kMostDelaySeconds = 86400.0;

// A number from `low` to `high`: a fill rate, or seconds (a video of 1e308 s never pays).
float Number(const json& o, const char* name, const std::string& where, double low, double high) {
    const json& v = Field(o, name, where);
    // Both bounds are allowed. Testing for "not in range" also refuses NaN, which fails every
    // comparison. A fill of 1.5 gives: "network.fill" must be a number from 0 to 1.
    if (!v.is_number() || !(v.get<double>() >= low && v.get<double>() <= high)) {
        // A stream prints 600 as "600", where std::to_string would give "600.000000".
        auto text = [](double x) {
            std::ostringstream s;
            s << x;
            return s.str();
        };
        throw AdsConfigError("\"" + where + name + "\" must be a number from " + text(low) + " to " + text(high));
    }
    return v.get<float>();
}
bool Flag(const json& o, const char* name, const std::string& where) {
    const json& v = Field(o, name, where);
    if (!v.is_boolean()) throw AdsConfigError("\"" + where + name + "\" must be true or false");
    return v.get<bool>();
}
std::string Text(const json& o, const char* name, const std::string& where) {
    const json& v = Field(o, name, where);
    if (!v.is_string()) throw AdsConfigError("\"" + where + name + "\" must be a text");
    return v.get<std::string>();
}

const char* ShowingName(ads::LocalAdNetwork::Showing s) {
    switch (s) {
        case ads::LocalAdNetwork::Showing::Interstitial: return "interstitial";
        case ads::LocalAdNetwork::Showing::Rewarded: return "rewarded";
        case ads::LocalAdNetwork::Showing::None: break;
    }
    return "none";
}

json AdsState() {
    auto* m = AdNetworks::AdNetworksManager::existing();
    auto& net = LocalAds();
    json units = json::object();
    // Units are asked only after the manager is initialised; until then "units" is an empty
    // object, so the state can be read at any stage.
    if (m && m->IsInitialized()) {
        units["banner"] = AdNetworks::Name(m->banner()->loadStatus());
        units["interstitial"] = AdNetworks::Name(m->interstitial()->loadStatus());
        units["rewarded"] = AdNetworks::Name(m->rewardedVideo()->loadStatus());
    }
    return {{"initialized", m && m->IsInitialized()},
            {"personalised", m && m->_gdprConcent},
            {"units", units},
            {"showing", ShowingName(net.showing())},
            {"rewardedRemaining", net.rewardedRemaining()},
            {"banner", net.bannerVisible()},
            {"secondsSinceInterstitial", AdNetworks::AdsIntervals::secondsAfterLastAds()},
            {"requests", {{"interstitial", net.requests("interstitial")},
                          {"rewarded", net.requests("rewarded")},
                          {"banner", net.requests("banner")}}},
            {"message", AdNetworks::AdsMessage::Current()}};
}

// Absent knobs keep their values, and the answer lists all four, so a request with none of them
// simply reads the settings.
json AdsKnobs(const json& req) {
    auto& net = LocalAds();
    if (req.contains("fill")) {
        const double fill = Automation::NumberArg(req, "fill");
        // NaN is neither below 0 nor above 1, so isfinite is what refuses it. The check runs on
        // the double, before narrowing to float.
        if (!std::isfinite(fill) || fill < 0.0 || fill > 1.0) throw AutomationError("\"fill\" must be a number in [0, 1]");
        net.fill = static_cast<float>(fill);
    }
    if (req.contains("loadDelay")) {
        const double delay = Automation::NumberArg(req, "loadDelay");
        if (!std::isfinite(delay) || delay < 0.0 || delay > 600.0) throw AutomationError("\"loadDelay\" must be seconds in [0, 600]");
        net.loadDelay = static_cast<float>(delay);
    }
    for (const char* name : {"failNextLoad", "failNextShow"}) {
        // Indexing a const json object with a missing key is undefined, so presence is tested
        // before req[name] is read.
        if (!req.contains(name)) continue;
        if (!req[name].is_boolean()) throw AutomationError(std::string("\"") + name + "\" must be true or false");
        (std::string(name) == "failNextLoad" ? net.failNextLoad : net.failNextShow) = req[name].get<bool>();
    }
    return {{"fill", net.fill}, {"loadDelay", net.loadDelay}, {"failNextLoad", net.failNextLoad}, {"failNextShow", net.failNextShow}};
}

json AdClose(const json& req) {
    bool watched = false;
    if (req.contains("watched")) {
        if (!req["watched"].is_boolean()) throw AutomationError("\"watched\" must be true or false");
        watched = req["watched"].get<bool>();
    }
    // Taken before CloseAd, because the answer names the ad that was showing before the close.
    const char* kind = ShowingName(LocalAds().showing());
    if (!LocalAds().CloseAd(watched)) throw AutomationError("no full-screen ad is on screen");
    return {{"closed", kind}};
}

}  // namespace

ads::LocalAdNetwork& LocalAds() {
    // Built on first use and kept until the process ends, so the pointer SetUpAds hands to
    // SetCurrent stays valid throughout the run.
    static ads::LocalAdNetwork network;
    return network;
}

namespace {
bool forAutomation = false;
}  // namespace

void SetAdsForAutomation(bool automation) { forAutomation = automation; }

void SetUpAds() {
    using namespace AdNetworks;
    // The manager's existence marks set-up as done: a repeat call leaves the network alone,
    // including values the driver has changed since.
    if (AdNetworksManager::existing()) return;
    const bool automation = forAutomation;
    json config;
    // Worked out before the try block so that the handler can name the file.
    const std::string file = engine::Assets::Path("ads.json");
    try {
        int error = 0;
        const auto text = engine::AtomicFile::Read(file, &error, engine::AtomicFile::GameDataMaxBytes);
        if (!text) throw AdsConfigError(engine::AtomicFile::Problem(error, engine::AtomicFile::GameDataMaxBytes));
        config = json::parse(*text);
        auto& net = LocalAds();
        const json& network = Field(config, "network", "");
        // In automation the file's fill is not read; a script raises it later with the "ads"
        // command.
        net.fill = automation ? 0.0f : Number(network, "fill", "network.", 0.0, 1.0);
        net.loadDelay = Number(network, "loadDelay", "network.", 0.0, kMostAdSeconds);
        net.rewardedSeconds = Number(network, "rewardedSeconds", "network.", 0.0, kMostAdSeconds);
        // Collected in a local list first, so a bad entry throws before the network's creatives
        // are replaced.
        std::vector<ads::LocalAdNetwork::Creative> creatives;
        for (const json& c : Field(config, "houseAds", ""))
        {
            const std::string sprite = Text(c, "sprite", "houseAds[].");
            if (!engine::Assets::Inside(sprite))
                throw AdsConfigError("\"houseAds[].sprite\" must name a picture inside the assets folder, not " + sprite);
            // Only the scene is optional; title, sprite and line must be present.
            const std::string scene = c.contains("scene") ? Text(c, "scene", "houseAds[].") : std::string();
            creatives.push_back({Text(c, "title", "houseAds[]."), sprite, Text(c, "line", "houseAds[]."), scene});
        }
        net.SetCreatives(std::move(creatives));
        // Made current before the manager is created, so whatever asks for the current network
        // from then on gets this one.
        ads::AdNetwork::SetCurrent(&net);

        LoadingScreenPopup::Create();
        engine::Object* host = engine::Object::Create("AdNetworksManager");
        auto* m = host->AddComponent<AdNetworksManager>();
        const json& overlay = Field(config, "overlay", "");
        m->isShowBannerOverlay = Flag(overlay, "show", "overlay.");
        m->isShowBannerOverlayAlways = Flag(overlay, "always", "overlay.");
        // The overlay is switched off at once unless both flags are true: show true with always
        // false turns it off, while true and true leaves it as it is.
        if (!m->isShowBannerOverlay || !m->isShowBannerOverlayAlways) m->set_showBannerOverlayNow(false);

        // The references s, b, i and r reach into the manager's own settings, so the assignments
        // below configure its units directly.
        AdsSettings& s = *m->settingsDefault;
        const json& banner = Field(config, "banner", "");
        MaxAdsBannerUnit& b = *s.bannerUnits().adUnit();
        b.identifier = Text(banner, "identifier", "banner.");
        const std::string position = Text(banner, "position", "banner.");
        // The comparison is exact, so "top" is refused. Without this check the choice below would
        // take any other text as Bottom.
        if (position != "Top" && position != "Bottom") throw AdsConfigError("\"banner.position\" must be \"Top\" or \"Bottom\"");
        b.adPosition = position == "Top" ? BannerAdUnit::Position::Top : BannerAdUnit::Position::Bottom;
        b.isShowOnLoad = Flag(banner, "showOnLoad", "banner.");

        const json& inter = Field(config, "interstitial", "");
        MaxAdsInterstitialAdUnit& i = *s.interstitialUnits().adUnit();
        i.identifier = Text(inter, "identifier", "interstitial.");
        IntervalsSetting& rule = i.intervals.intervals;
        rule.delayBetweenAds = Number(inter, "delayBetweenAds", "interstitial.", 0.0, kMostDelaySeconds);
        rule.isRemote = Flag(inter, "remote", "interstitial.");
        // Unlike delayBetweenAds, this delay may be negative: -30 is accepted here and refused
        // there.
        rule.delayFirst = Number(inter, "delayFirst", "interstitial.", -kMostDelaySeconds, kMostDelaySeconds);
        rule.isRemoteFirst = Flag(inter, "remoteFirst", "interstitial.");
        i._isShowAdsBreakPopup = Flag(inter, "adBreak", "interstitial.");

        const json& rew = Field(config, "rewarded", "");
        MaxAdsRewardedAdUnit& r = *s.rewardedVideoUnits().adUnit();
        r.identifier = Text(rew, "identifier", "rewarded.");
        r._isShowAdsBreakPopup = Flag(rew, "adBreak", "rewarded.");
    } catch (const std::exception& e) {
        // Parse errors, read errors and field errors all leave as one runtime_error, such as the
        // path followed by: missing "banner".
        throw std::runtime_error(file + ": " + e.what());
    }
}

// May run before SetUpAds, as it does in automation: the state provider copes with a manager that
// does not exist yet.
void InstallAdsAutomation() {
    Automation::AddStateProvider([](json& state) { state["ads"] = AdsState(); });
    Automation::AddCommand("ads", AdsKnobs);
    Automation::AddCommand("ad_close", AdClose);
}

}  // namespace app

/*
 * Stands in for an ad mediation SDK with house ads drawn by the game's own UI. Requests wait in a
 * list until the per-frame Tick has counted down their delay, then end as loaded or as no fill;
 * showing a full-screen ad uses up its loaded entry, builds a card and stops the game's clock
 * until the card is closed. Answers to calls are queued or delayed for a later Tick, while clicks,
 * closing and the earned reward raise their events directly. Banners share one strip, redrawn from
 * their loaded and visible flags, and take their texts from the same rotating list as the cards.
 */
#include "platform/sdk/ads/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"

namespace ads {
namespace {

using namespace engine;

// Above every screen of the game, the banner overlay and the ad-break panel included.
constexpr int kFullScreenOrder = 30000;
constexpr int kBannerOrder = 126;

// Runs the network's frame on the main loop, also while the game's clock is frozen.
class LocalAdNetworkHost : public Component {
public:
    LocalAdNetwork* network = nullptr;
    void Update() override {
        // Unscaled time, because a full-screen ad sets the time scale to 0: with scaled time the
        // rewarded countdown would stand still.
        if (network) network->Tick(Time::unscaledDeltaTime());
    }
};

// Swallows every key while a full-screen ad is up; Escape closes the ad like a back button.
class AdKeys : public Component, public KeyHandler {
public:
    LocalAdNetwork* network = nullptr;
    bool OnKey(const std::string& key) override {
        // Closing with false means "not watched to the end": a rewarded ad left before its
        // countdown is over gives no reward.
        if (key == "escape" && network) network->CloseAd(false);
        return true;
    }
};

// Anchors and pivot all sit at the centre, so `position` is the offset of the box's middle from
// the parent's middle, with y upwards.
Object* Box(const char* name, Object* parent, Vec2 position, Vec2 size) {
    Object* o = CreateUIObject(name, parent);
    RectTransform::Of(o)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return o;
}

Image* Fill(const char* name, Object* parent, Vec2 position, Vec2 size, Color color) {
    auto* image = Box(name, parent, position, size)->AddComponent<Image>();
    image->set_color(color);
    return image;
}

// The text shrinks to fit its box, down to a third of `fontSize` but not below 10: 84 may shrink
// to 28, 44 to 14. It takes no pointer, so a press on a caption such as the X reaches the button
// under it.
Text* Label(const char* name, Object* parent, std::string text, Vec2 position, Vec2 size, int fontSize, Color color) {
    auto* label = Box(name, parent, position, size)->AddComponent<Text>();
    label->set_text(std::move(text));
    label->fontSize = fontSize;
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = fontSize;
    label->resizeTextMinSize = std::max(10, fontSize / 3);
    label->fontStyle = FontStyle::Bold;
    label->set_color(color);
    label->raycastTarget = false;
    return label;
}

// `kind` is a Kind cast to int and indexes the array unchecked, so the names must follow the order
// of that enum. They are also the keys that requests() looks up.
const char* KindName(int kind) {
    static const char* names[] = {"interstitial", "rewarded", "banner"};
    return names[kind];
}

}  // namespace

LocalAdNetwork::LocalAdNetwork() = default;

// The host is unhooked before it is destroyed: Destroy takes effect at the end of the frame, and
// an Update before that would call Tick on a network that is gone.
LocalAdNetwork::~LocalAdNetwork() {
    if (Object* host = host_.get()) {
        if (auto* h = host->GetComponent<LocalAdNetworkHost>()) h->network = nullptr;
        Destroy(host);
    }
    if (Object* card = card_.get()) Destroy(card);
    if (Object* strip = bannerStrip_.get()) Destroy(strip);
}

// Made on the first call that needs an answer later. It survives scene changes, since without a
// host no Tick would run and pending loads and notifications would stay unanswered.
void LocalAdNetwork::EnsureHost() {
    if (host_) return;
    Object* host = Object::Create("[_] LocalAdNetwork");
    DontDestroyOnLoad(host);
    host->AddComponent<LocalAdNetworkHost>()->network = this;
    host_ = host;
}

// Queues a notification for the next Tick; those queued together go out in the order they were
// posted.
void LocalAdNetwork::Post(std::function<void()> notification) {
    EnsureHost();
    posted_.push_back(std::move(notification));
}

// Tells whether a banner has been asked for, not whether one is drawn: a banner still loading or
// without fill counts too.
bool LocalAdNetwork::bannerVisible() const {
    return std::any_of(banners_.begin(), banners_.end(), [](const auto& b) { return b.second.visible; });
}

// An unknown kind gives 0 and adds no entry.
int LocalAdNetwork::requests(const std::string& kind) const {
    auto it = requests_.find(kind);
    return it == requests_.end() ? 0 : it->second;
}

// `realDt` is in unscaled seconds. Notifications run before loads are counted down, so a load
// requested by one of those handlers already loses this frame's time.
void LocalAdNetwork::Tick(float realDt) {
    // Notifications posted by calls go out one frame later, never inside the call.
    auto posted = std::exchange(posted_, {});
    // The queue was emptied beforehand, so whatever a handler posts waits for the next Tick and
    // can't disturb this loop.
    for (auto& n : posted) n();

    for (auto& load : loads_) load.remaining -= realDt;
    // Due loads leave `loads_` before any is reported. A handler may ask for the same ad again at
    // once, and that request must start a new load instead of joining the finished one or changing
    // the list during the walk.
    std::vector<PendingLoad> due;
    std::erase_if(loads_, [&](const PendingLoad& l) {
        if (l.remaining > 0.0f) return false;
        due.push_back(l);
        return true;
    });
    for (const auto& load : due) FinishLoad(load);

    // The banner moves on to the next house ad after a while, and at once in another scene
    // (an ad for the machine just entered must not stay up).
    if (bannerLabel_) {
        bannerShown_ += realDt;
        if (bannerShown_ >= kBannerRotateSeconds || bannerScene_ != SceneManager::activeSceneName()) RotateBanner();
    }

    if (showing_ == Showing::None) return;
    // Someone restored the clock under the ad: that is the scale to give back at the close.
    if (Time::timeScale() != 0.0f) {
        savedTimeScale_ = Time::timeScale();
        Time::set_timeScale(0.0f);
    }
    if (showing_ == Showing::Rewarded && !rewardGranted_) {
        remaining_ = std::max(0.0f, remaining_ - realDt);
        if (remaining_ <= 0.0f) {
            // Set before the event, so a handler that calls CloseAd(true) can't earn the reward
            // twice. If it does close the ad, `countdown_` is null and the update below does
            // nothing.
            rewardGranted_ = true;
            OnRewardedAdReceivedRewardEvent(showingId_, Reward{"coins", 1});
        }
        UpdateCountdown();
    }
}

// The choice is only logged; it doesn't affect which ads are served.
void LocalAdNetwork::SetHasUserConsent(bool consent) {
    Debug::Log(std::string("LocalAdNetwork: user consent ") + (consent ? "given" : "refused"));
}

// Each call gets its own answer, and that answer is DoesNotApply whatever consent was set.
void LocalAdNetwork::InitializeSdk() {
    Post([this] { OnSdkInitializedEvent(SdkConfiguration{ConsentDialogState::DoesNotApply}); });
}

void LocalAdNetwork::ShowMediationDebugger() { Debug::Log("LocalAdNetwork: house ads only, nothing to debug"); }

// The count goes up before the check for a pending load, so it counts requests, not loads: two
// calls for one interstitial on its way make 2 requests, one load and one answer.
void LocalAdNetwork::RequestLoad(Kind kind, const std::string& id) {
    EnsureHost();
    ++requests_[KindName(static_cast<int>(kind))];
    // A second request for an ad already on its way joins it.
    for (const auto& l : loads_)
        if (l.kind == kind && l.id == id) return;
    loads_.push_back({kind, id, loadDelay});
}

void LocalAdNetwork::FinishLoad(const PendingLoad& load) {
    // `fill` is the share of loads that succeed: at 0.25 a draw of 0.1 fills and 0.6 doesn't, at 0
    // nothing fills, and from 1 on no number is drawn. `failNextLoad` overrides it for one load,
    // whichever kind finishes next.
    const bool filled = !failNextLoad && (fill >= 1.0f || std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < fill);
    failNextLoad = false;
    const ErrorInfo noFill{kErrorNoFill, "No fill"};
    switch (load.kind) {
        case Kind::Interstitial:
            // Entered before the event, so a handler may show the ad straight from the loaded
            // notification.
            if (filled) loadedInterstitials_.insert(load.id);
            filled ? OnInterstitialLoadedEvent(load.id) : OnInterstitialLoadFailedEvent(load.id, noFill);
            break;
        case Kind::Rewarded:
            if (filled) loadedRewarded_.insert(load.id);
            filled ? OnRewardedAdLoadedEvent(load.id) : OnRewardedAdLoadFailedEvent(load.id, noFill);
            break;
        case Kind::Banner: {
            auto it = banners_.find(load.id);
            if (it == banners_.end()) return;  // destroyed meanwhile
            it->second.loaded = filled;
            filled ? OnBannerAdLoadedEvent(load.id) : OnBannerAdLoadFailedEvent(load.id, noFill);
            // Comes after the event and reads the banners afresh, as the handler may have shown,
            // hidden or destroyed one.
            RefreshBanner();
            break;
        }
    }
}

// An ad still waiting to be shown is simply reported again on the next Tick, with no new load and
// no change to requests().
void LocalAdNetwork::LoadInterstitial(const std::string& id) {
    if (loadedInterstitials_.contains(id)) {
        Post([this, id] { OnInterstitialLoadedEvent(id); });
        return;
    }
    RequestLoad(Kind::Interstitial, id);
}

void LocalAdNetwork::LoadRewardedAd(const std::string& id) {
    if (loadedRewarded_.contains(id)) {
        Post([this, id] { OnRewardedAdLoadedEvent(id); });
        return;
    }
    RequestLoad(Kind::Rewarded, id);
}

void LocalAdNetwork::ShowInterstitial(const std::string& id, const std::string& /*placement*/) {
    ShowFullScreen(Kind::Interstitial, id);
}

void LocalAdNetwork::ShowRewardedAd(const std::string& id, const std::string& /*placement*/) {
    ShowFullScreen(Kind::Rewarded, id);
}

// Shows one ad at a time. An ad that isn't loaded, or any ad while another is up, fails as not
// ready; a loaded one stopped by `failNextShow` fails as a display error and stays loaded for
// another try. Either failure uses up `failNextShow`.
void LocalAdNetwork::ShowFullScreen(Kind kind, const std::string& id) {
    auto& loaded = kind == Kind::Interstitial ? loadedInterstitials_ : loadedRewarded_;
    const bool ready = loaded.contains(id) && showing_ == Showing::None;
    if (!ready || failNextShow) {
        failNextShow = false;
        const ErrorInfo error{ready ? kErrorDisplayFailed : kErrorNotReady, ready ? "Display failed" : "Ad not ready"};
        Post([this, kind, id, error] {
            if (kind == Kind::Interstitial) OnInterstitialAdFailedToDisplayEvent(id, error);
            else OnRewardedAdFailedToDisplayEvent(id, error);
        });
        return;
    }
    loaded.erase(id);  // an ad is shown once
    showing_ = kind == Kind::Interstitial ? Showing::Interstitial : Showing::Rewarded;
    showingId_ = id;
    remaining_ = kind == Kind::Rewarded ? rewardedSeconds : 0.0f;
    rewardGranted_ = false;
    // Read before the clock is stopped, so that CloseCard gives back the game's own scale: 2
    // returns to 2, and a game already paused at 0 stays paused.
    savedTimeScale_ = Time::timeScale();
    Time::set_timeScale(0.0f);
    BuildCard(kind);
    Post([this, kind, id] {
        if (kind == Kind::Interstitial) OnInterstitialDisplayedEvent(id);
        else OnRewardedAdDisplayedEvent(id);
    });
}

// Cards and the banner advance the same `nextCreative_`, so they take turns through one list. With
// ads for scenes A, B and none, on scene A from index 0, the first is skipped and B's is returned;
// the next call returns the one without a scene.
const LocalAdNetwork::Creative& LocalAdNetwork::NextCreative() {
    static const Creative plain{"Slots", "", "Spin the reels!", ""};
    if (creatives_.empty()) return plain;
    // In turn, past the ads for the scene on screen; when every ad is for it, the next one.
    const std::string& here = SceneManager::activeSceneName();
    for (std::size_t tried = 0; tried < creatives_.size(); ++tried) {
        const Creative& c = creatives_[nextCreative_++ % creatives_.size()];
        if (c.scene.empty() || c.scene != here) return c;
    }
    // A full round plus this step moves on by one ad per call, so the ads still alternate: with
    // two, the first call returns index 0 and the next index 1.
    return creatives_[nextCreative_++ % creatives_.size()];
}

void LocalAdNetwork::BuildCard(Kind kind) {
    if (Object* old = card_.get()) Destroy(old);
    const Creative& creative = NextCreative();

    Object* root = CreateUIObject("[_] AdScreen", nullptr);
    DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->set_sortingOrder(kFullScreenOrder);
    root->AddComponent<CanvasScaler>()->set_matchWidthOrHeight(0.5f);
    root->AddComponent<AdKeys>()->network = this;
    card_ = root;

    // The backdrop takes every pointer: nothing beneath the ad can be pressed.
    Object* backdrop = CreateUIObject("Backdrop", root);
    RectTransform::Of(backdrop)->Stretch();
    backdrop->AddComponent<Image>()->set_color({0.0f, 0.0f, 0.0f, 0.88f});

    Object* card = Fill("Card", root, {0.0f, 0.0f}, {920.0f, 1400.0f}, {0.13f, 0.11f, 0.24f, 1.0f})->gameObject();
    Fill("Header", card, {0.0f, 640.0f}, {920.0f, 120.0f}, {0.26f, 0.20f, 0.45f, 1.0f});
    Label("Sponsored", card, kind == Kind::Rewarded ? "Rewarded video" : "Advertisement", {-120.0f, 640.0f},
          {600.0f, 80.0f}, 44, {1.0f, 1.0f, 1.0f, 0.85f});

    Object* picture = Box("Picture", card, {0.0f, 150.0f}, {760.0f, 760.0f});
    auto* image = picture->AddComponent<Image>();
    if (creative.sprite.empty()) image->set_color({0.35f, 0.25f, 0.55f, 1.0f});
    else image->set_sprite(creative.sprite);
    image->preserveAspect = true;
    // A press on the picture only reports the click; the ad stays up until it is closed.
    picture->AddComponent<Button>()->onClick.Subscribe([this] { ClickAd(); });

    Label("Title", card, creative.title, {0.0f, -330.0f}, {820.0f, 110.0f}, 84, {1.0f, 0.86f, 0.30f, 1.0f});
    Label("Line", card, creative.line, {0.0f, -440.0f}, {820.0f, 80.0f}, 50, Color::white());

    // Cleared first, so that an interstitial doesn't keep the label of an earlier rewarded card.
    countdown_ = nullptr;
    if (kind == Kind::Rewarded) {
        countdown_ = Label("Countdown", card, "", {0.0f, -570.0f}, {820.0f, 80.0f}, 48, {0.7f, 1.0f, 0.7f, 1.0f});
        UpdateCountdown();
    }

    // In the header's right corner: its edges reach 390 + 50 = 440 and 640 + 50 = 690, inside the
    // card's half size of 460 by 700.
    Object* close = Box("Close", card, {390.0f, 640.0f}, {100.0f, 100.0f});
    close->AddComponent<Image>()->set_color({0.85f, 0.25f, 0.30f, 1.0f});
    close->AddComponent<Button>()->onClick.Subscribe([this] { CloseAd(false); });
    Label("X", close, "X", {0.0f, 0.0f}, {100.0f, 100.0f}, 60, Color::white());
}

void LocalAdNetwork::UpdateCountdown() {
    Text* label = countdown_.get();
    if (!label) return;
    // Seconds are rounded up, so 4.2 reads as 5 and 0.3 still as 1 while there is time left.
    if (rewardGranted_) label->set_text("Reward earned! Close to collect");
    else label->set_text("Reward in " + std::to_string(static_cast<int>(std::ceil(remaining_))) + " s");
}

bool LocalAdNetwork::ClickAd() {
    if (showing_ == Showing::None) return false;
    if (showing_ == Showing::Interstitial) OnInterstitialClickedEvent(showingId_);
    else OnRewardedAdClickedEvent(showingId_);
    return true;
}

// With `watched` true an unfinished rewarded ad counts as seen to the end, and its reward goes out
// before the hidden event. A reward already given by Tick isn't repeated. Returns false when no ad
// is up.
bool LocalAdNetwork::CloseAd(bool watched) {
    if (showing_ == Showing::None) return false;
    const Showing kind = showing_;
    // A copy, because CloseCard clears `showingId_` before the hidden event needs it.
    const std::string id = showingId_;
    if (kind == Showing::Rewarded && watched && !rewardGranted_) {
        rewardGranted_ = true;
        remaining_ = 0.0f;
        OnRewardedAdReceivedRewardEvent(id, Reward{"coins", 1});
    }
    // The card goes and the clock is restored before the event, so a hidden handler finds no ad
    // showing and may show the next one.
    CloseCard();
    if (kind == Showing::Interstitial) OnInterstitialHiddenEvent(id);
    else OnRewardedAdHiddenEvent(id);
    return true;
}

void LocalAdNetwork::CloseCard() {
    showing_ = Showing::None;
    showingId_.clear();
    remaining_ = 0.0f;
    if (Object* card = card_.get()) {
        // Gone at once for the pointer and the keys, destroyed at the end of the frame.
        card->SetActive(false);
        Destroy(card);
    }
    card_ = nullptr;
    countdown_ = nullptr;
    Time::set_timeScale(savedTimeScale_);
}

// Creating an existing id again keeps its visible flag but marks it unloaded and asks for a new
// load.
void LocalAdNetwork::CreateBanner(const std::string& id, BannerPosition position) {
    Banner& b = banners_[id];
    b.position = position;
    b.loaded = false;
    RequestLoad(Kind::Banner, id);
}

void LocalAdNetwork::SetBannerPlacement(const std::string& id, const std::string& placement) {
    auto it = banners_.find(id);
    if (it != banners_.end()) it->second.placement = placement;
}

// May come before the banner has loaded: the flag is kept, and FinishLoad brings the strip up on
// success. An unknown id is ignored.
void LocalAdNetwork::ShowBanner(const std::string& id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    it->second.visible = true;
    RefreshBanner();
}

void LocalAdNetwork::HideBanner(const std::string& id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    it->second.visible = false;
    RefreshBanner();
}

void LocalAdNetwork::DestroyBanner(const std::string& id) {
    banners_.erase(id);
    // Drops the pending load as well; otherwise a banner created again under this id would join
    // the old request and its shorter wait.
    std::erase_if(loads_, [&](const PendingLoad& l) { return l.kind == Kind::Banner && l.id == id; });
    RefreshBanner();
}

// Brings the strip in line with `banners_` and must follow a change to their flags. The first
// banner in the map's order that is both visible and loaded is drawn.
void LocalAdNetwork::RefreshBanner() {
    const Banner* shown = nullptr;
    std::string shownId;
    for (const auto& [id, b] : banners_)
        if (b.visible && b.loaded) {
            shown = &b;
            shownId = id;
            break;
        }
    if (!shown) {
        if (Object* strip = bannerStrip_.get()) {
            strip->SetActive(false);
            Destroy(strip);
        }
        bannerStrip_ = nullptr;
        // Without a label Tick stops rotating the banner.
        bannerLabel_ = nullptr;
        return;
    }
    // A strip already up keeps its text and its rotation time, so repeated calls to ShowBanner
    // don't restart it.
    if (bannerStrip_) return;

    // Pixels: a banner is 50 density-independent units high, the whole screen wide.
    Object* root = CreateUIObject("[_] AdBanner", nullptr);
    DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->set_sortingOrder(kBannerOrder);
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    bannerStrip_ = root;

    // At 160 dpi this gives 50 pixels, at 320 dpi 100.
    const float height = Screen::dpi() * 50.0f / 160.0f;
    const bool top = shown->position == BannerPosition::TopCenter;
    Object* strip = CreateUIObject("Strip", root);
    // The anchors span the screen's width, so a width of 0 adds nothing to it. The pivot lies on
    // the same edge as the anchors, so the strip grows inwards from the top or the bottom.
    RectTransform::Of(strip)->Set({0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f}, {0.5f, top ? 1.0f : 0.0f},
                                  {0.0f, 0.0f}, {0.0f, height});
    strip->AddComponent<Image>()->set_color({0.98f, 0.80f, 0.22f, 1.0f});
    strip->AddComponent<Button>()->onClick.Subscribe([this, shownId] { OnBannerAdClickedEvent(shownId); });
    // Inside a margin, shrunk to fit a narrow screen rather than cut.
    auto* label = CreateUIObject("Text", strip)->AddComponent<Text>();
    RectTransform::Of(label->gameObject())->Stretch();
    // For a strip 100 pixels high the margin is 25 on each side, and the text goes from 50 down to
    // 20 at the smallest.
    RectTransform::Of(label->gameObject())->set_offsetMin({height * 0.25f, 0.0f});
    RectTransform::Of(label->gameObject())->set_offsetMax({-height * 0.25f, 0.0f});
    label->fontSize = static_cast<int>(height * 0.5f);
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = label->fontSize;
    label->resizeTextMinSize = std::max(8, static_cast<int>(height * 0.2f));
    label->horizontalOverflow = HorizontalWrapMode::Overflow;  // one line, shrunk to the width
    label->fontStyle = FontStyle::Bold;
    label->set_color({0.15f, 0.10f, 0.25f, 1.0f});
    label->raycastTarget = false;
    bannerLabel_ = label;
    // Needs `bannerLabel_` set above. It gives the strip its first text and records the scene that
    // Tick compares with.
    RotateBanner();
}

void LocalAdNetwork::RotateBanner() {
    Text* label = bannerLabel_.get();
    if (!label) return;
    const Creative& creative = NextCreative();
    label->set_text("AD  " + creative.title + " - " + creative.line);
    bannerShown_ = 0.0f;
    bannerScene_ = SceneManager::activeSceneName();
}

// Empty while no strip is up.
std::string LocalAdNetwork::bannerText() const {
    const Text* label = bannerLabel_.get();
    return label ? label->text() : std::string();
}

}  // namespace ads

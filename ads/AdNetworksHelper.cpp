/*
 * Runs callbacks later on behalf of the ad manager and its units, and answers small questions
 * about time, reachability and remote values. The waiting calls wrap their callback in a coroutine
 * and pass it to Start, which runs it on the host and returns the id that AdUnit keeps for
 * cancelling. Without a host the sequence is dropped, the callback never runs and the id is 0. The
 * reachability probe is one static value shared by every helper.
 */
#include "ads/AdNetworksHelper.h"

#include "ads/AdNetworksManager.h"
#include "ads/AdsExternal.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace AdNetworks {
namespace {

std::function<bool()>& probe() {
    static std::function<bool()> p;
    return p;
}

}  // namespace

bool AdNetworksHelper::isInternetConnectionAvailable() const { return !probe() || probe()(); }

void AdNetworksHelper::SetReachability(std::function<bool()> p) { probe() = std::move(p); }

engine::CoroutineId AdNetworksHelper::Start(engine::Sequence sequence) {
    return _host ? _host->StartCoroutine(std::move(sequence)) : 0;
}

engine::CoroutineId AdNetworksHelper::WaitInternetConnection(std::function<void()> a) {
    return Start(_WaitInternetConnection(std::move(a)));
}

engine::Sequence AdNetworksHelper::_WaitInternetConnection(std::function<void()> a) {
    while (!isInternetConnectionAvailable()) co_await engine::WaitForSecondsRealtime(5.0f);
    if (a) a();
}

engine::CoroutineId AdNetworksHelper::ActionDelayed(std::function<void()> a, float delay) {
    return Start(ActionDelayedCo(std::move(a), delay));
}

engine::Sequence AdNetworksHelper::ActionDelayedCo(std::function<void()> a, float delay) {
    co_await engine::WaitForSecondsRealtime(delay);
    if (a) a();
}

// At 0.4 s after initialisation this gives 1.0, at exactly 1.0 s it gives 0.01. Without a living
// manager it is 0.01 too.
float AdNetworksHelper::MaxDependsDelay() const {
    auto* m = AdNetworksManager::existing();
    return m && m->secondsAfterInit() < 1.0f ? 1.0f : 0.01f;
}

engine::CoroutineId AdNetworksHelper::ActionDelayedMaxDepends(std::function<void()> a) {
    return ActionDelayed(std::move(a), MaxDependsDelay());
}

std::int32_t AdNetworksHelper::CurrentTime() {
    const auto epoch = engine::DateTime(2017, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);
    // The cast drops the fraction, so 90.9 s becomes 90; a signed 32-bit count from 2017 lasts
    // until 2085.
    return static_cast<std::int32_t>((engine::DateTime::SystemUtcNow() - epoch).TotalSeconds());
}

void AdNetworksHelper::FindAndProtectMaxSdkCallbacks(engine::Object* caller) {
    engine::Object* callbacks = engine::FindObject("MaxSdkCallbacks");
    if (callbacks && caller) callbacks->SetParent(caller);
}

float AdNetworksHelper::GetRemote(const std::string& key, float defValue) { return AdsExternal::GetFloat(key, defValue); }
std::string AdNetworksHelper::GetRemote(const std::string& key, const std::string& defValue) {
    return AdsExternal::GetString(key, defValue);
}
bool AdNetworksHelper::IsRemoteUpdated() { return AdsExternal::remote().IsUpdated(); }

}  // namespace AdNetworks

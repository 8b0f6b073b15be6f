#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Coroutine.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace AdNetworks {

// The ad framework's utilities: reachability, waiting for a connection, delays counted in
// real time and the short delay before SDK requests. Its sequences run on the host (the ad
// manager's object); each start returns the sequence's id so that its owner can cancel it.
class AdNetworksHelper {
public:
    explicit AdNetworksHelper(engine::Component* host = nullptr) : _host(host) {}
    void SetHost(engine::Component* host) { _host = host; }

    bool isInternetConnectionAvailable() const;
    // The platform's reachability probe; without one the network counts as reachable.
    static void SetReachability(std::function<bool()> probe);

    engine::CoroutineId WaitInternetConnection(std::function<void()> a);
    // Checks at once, then every 5 s of real time, without limit.
    engine::Sequence _WaitInternetConnection(std::function<void()> a);
    engine::CoroutineId ActionDelayed(std::function<void()> a, float delay);
    engine::Sequence ActionDelayedCo(std::function<void()> a, float delay);
    // 1.0 s while the units were initialised less than 1.0 s ago, otherwise 0.01 s.
    engine::CoroutineId ActionDelayedMaxDepends(std::function<void()> a);
    float MaxDependsDelay() const;

    // Whole seconds from 2017-01-01 00:00:00 UTC to now.
    static std::int32_t CurrentTime();
    // Moves the SDK's callback object under `caller` so that it lives as long as the manager.
    static void FindAndProtectMaxSdkCallbacks(engine::Object* caller);

    static float GetRemote(const std::string& key, float defValue);
    static std::string GetRemote(const std::string& key, const std::string& defValue);
    static bool IsRemoteUpdated();

private:
    engine::CoroutineId Start(engine::Sequence sequence);
    engine::Component* _host;
};

}  // namespace AdNetworks

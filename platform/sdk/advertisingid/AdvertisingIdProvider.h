#pragma once
// Where the advertising identifier comes from. Asked for it, a provider answers on the main
// loop in a later frame with the identifier or with an error text.
#include <functional>
#include <string>
#include <vector>

namespace adid_sdk {

struct AdvertisingIdReceiver {
    std::function<void(const std::string& gaid)> submitGaid;
    std::function<void(const std::string& error)> submitError;
};

class AdvertisingIdProvider {
public:
    virtual ~AdvertisingIdProvider() = default;
    virtual void GetGaid(AdvertisingIdReceiver receiver) = 0;
    static AdvertisingIdProvider& Current();
    static void SetCurrent(AdvertisingIdProvider* provider);  // null: the local one
};

// The desktop's identifier: a random version-4 UUID from the system's cryptographic source,
// made on first use and kept in the stored settings until reset.
class LocalAdvertisingId : public AdvertisingIdProvider {
public:
    static constexpr const char* Key = "advertising_id";
    void GetGaid(AdvertisingIdReceiver receiver) override;
    // Forgets the identifier and makes a new one; answers it.
    static std::string Reset();
    static std::string NewUuid();
};

// For tests: answers when told to.
class ScriptedAdvertisingId : public AdvertisingIdProvider {
public:
    void GetGaid(AdvertisingIdReceiver receiver) override { requests.push_back(std::move(receiver)); }
    std::vector<AdvertisingIdReceiver> requests;
};

}  // namespace adid_sdk

#pragma once
// Typed access to the values the publisher can change without a new build. Defaults are
// registered at start; once the services have started the current values are fetched and
// activated, and the game is told on the main loop. A failed fetch keeps the last good
// values (cached from an earlier run) and is tried again with a growing pause, once the
// network can be reached. The values are read on the main loop and written by the
// services' thread, under one lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "services/SingletonMono.h"

namespace remote_sdk {
struct FetchResult;
}

struct FirebaseRemoteDefaultData {
    std::string key;
    std::string value;
};

// Raised after a fetch when the key's text equals valueCheck.
struct OnInitAction {
    std::string key;
    std::string valueCheck;
    std::function<void()> action;
};

class FirebaseRemoteConfigController : public SingletonMono<FirebaseRemoteConfigController> {
public:
    static constexpr const char* KEY_REWARDED_COUNT = "rewarded_count_1";
    static constexpr const char* KEY_SESSION_LEGTH_TO_INVOKE_BONUS = "sessionLenghtToInvokeBonusMessage";
    static constexpr const char* KEY_IS_PART_OF_BONUS_EXPERIMENT = "isPartOfBonusExperiment";
    // Pauses between failed fetches: the first, doubled after each failure up to the last.
    static constexpr float FIRST_RETRY_SECONDS = 5.0f;
    static constexpr float MAX_RETRY_SECONDS = 300.0f;

    std::vector<FirebaseRemoteDefaultData> defaultData;
    std::vector<OnInitAction> onUpdatedAct;
    bool _isLog = false;
    engine::Event<> onUpdated;

    // Fetched (or cached) values have been activated.
    static bool isUpdated();
    // Counts activations: a reader that shows a value compares it to see whether to refresh.
    static std::uint64_t activations();
    // The key's value converted to T (std::string, bool, int, float), or defValue when the
    // key is unknown. A text that does not convert gives defValue too, with a warning.
    template <typename T>
    static T GetValue(const std::string& key, T defValue);
    // A whole number from `low` to `high`: a value outside the range (or not a number) gives
    // defValue, with a warning. Every amount the game pays or waits for reads this way.
    static int GetValueInRange(const std::string& key, int defValue, int low, int high);
    // Registers a default text; the first registration of a key wins.
    static void AddDefault(const std::string& key, const std::string& value);
    // The text in use for every known key (defaults overlaid by activated values).
    static std::map<std::string, std::string> Values();

    // Runs `action` now when values are active, otherwise right after the next activation.
    void ExecuteWhenInited(std::function<void()> action);
    // Diagnostic only: logs "Current Data:" and the "rewarded_count_1" value as a whole number.
    void DisplayData() const;
    // Failed fetches so far, and seconds until the next try (0 when none is planned).
    int failedFetches() const { return _failedFetches; }

    void Start() override;
    void Update() override;

    // Starts a fetch from the installed source (main loop), unless one is on its way; a
    // planned retry is then no longer needed.
    void FetchDataAsync();
    bool fetching() const { return _fetching; }
    // A fetch is asked for or on its way, or its values are not yet announced on the main loop.
    bool workPending() const;
    void FetchComplete(const remote_sdk::FetchResult& result);

private:
    // `when` goes into the "Remote data loaded and ready (...)." line.
    void Activate(const std::map<std::string, std::string>& values, const std::string& when);
    void CallOnFetched();
    void Log(const std::string& msg) const;
    engine::Sequence RetryLater(float seconds);

    std::vector<std::function<void()>> _waitInitTasks;
    std::uint64_t _seenActivation = 0;
    int _failedFetches = 0;
    bool _fetching = false;
    engine::CoroutineId _retry = 0;
};

template <> std::string FirebaseRemoteConfigController::GetValue<std::string>(const std::string&, std::string);
template <> bool FirebaseRemoteConfigController::GetValue<bool>(const std::string&, bool);
template <> int FirebaseRemoteConfigController::GetValue<int>(const std::string&, int);
template <> float FirebaseRemoteConfigController::GetValue<float>(const std::string&, float);

/*
 * Serves configuration values stored as text, looking first at the fetched ones, then at the
 * registered defaults, then at the caller's fallback. Start registers defaults on the services'
 * thread and raises a request flag; Update, on the main loop, starts the fetch. A good fetch goes
 * to Activate, which swaps the values in and bumps a counter, while a failed one schedules a
 * retry. Update notices the changed counter and runs the announcements, so listeners are called
 * from there and not from the fetch callback.
 */
#include "services/FirebaseRemoteConfigController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/engine/Coroutine.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/sdk/remoteconfig/RemoteConfigSource.h"
#include "services/FirebaseInitializer.h"
#include "services/RemoteValueText.h"

namespace {

// The values, shared by the main loop and the services' thread.
struct Store {
    // Guards the two maps; the atomics below are read without it.
    std::mutex mutex;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
    std::atomic<bool> updated{false};
    // A counter shows repeated activations, which the updated flag can't. Several between two
    // Update calls lead to one announcement.
    std::atomic<std::uint64_t> activations{0};
    std::atomic<bool> fetchRequested{false};
};
Store& TheStore() {
    static Store s;
    static const bool hooked = [] {
        engine::Engine::onReset().Subscribe([] {
            std::lock_guard lock(s.mutex);
            s.defaults.clear();
            s.active.clear();
            s.updated = false;
            s.activations = 0;
            s.fetchRequested = false;
        });
        return true;
    }();
    (void)hooked;
    return s;
}

// Returns a copy, so callers can parse the text after the lock is released.
std::optional<std::string> Text(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (auto it = s.active.find(key); it != s.active.end()) return it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return it->second;
    return std::nullopt;
}

}  // namespace

bool FirebaseRemoteConfigController::isUpdated() { return TheStore().updated.load(); }
std::uint64_t FirebaseRemoteConfigController::activations() { return TheStore().activations.load(); }

void FirebaseRemoteConfigController::AddDefault(const std::string& key, const std::string& value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // emplace keeps an existing entry, so the first default registered for a key wins.
    s.defaults.emplace(key, value);
}

std::map<std::string, std::string> FirebaseRemoteConfigController::Values() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Starts from the defaults and overwrites them with fetched values, giving the same precedence
    // as a single lookup.
    std::map<std::string, std::string> all = s.defaults;
    for (const auto& [k, v] : s.active) all[k] = v;
    return all;
}

template <>
std::string FirebaseRemoteConfigController::GetValue<std::string>(const std::string& key, std::string defValue) {
    auto t = Text(key);
    return t ? *t : defValue;
}

template <>
bool FirebaseRemoteConfigController::GetValue<bool>(const std::string& key, bool defValue) {
    auto t = Text(key);
    if (!t) return defValue;
    if (auto v = remote_text::ParseBool(*t)) return *v;
    // Text that can't be parsed gives the caller's defValue, not the registered default: a fetched
    // "abc" hides a default of "false".
    remote_text::WarnUnusable(key, *t, "true or false");
    return defValue;
}

template <>
int FirebaseRemoteConfigController::GetValue<int>(const std::string& key, int defValue) {
    auto t = Text(key);
    if (!t) return defValue;
    if (auto v = remote_text::ParseInt(*t)) return *v;
    remote_text::WarnUnusable(key, *t, "a whole number");
    return defValue;
}

// Values outside the range are rejected, not clamped: with low 1 and high 5, a stored 9 gives
// defValue. Both ends are allowed.
int FirebaseRemoteConfigController::GetValueInRange(const std::string& key, int defValue, int low, int high) {
    auto t = Text(key);
    if (!t) return defValue;
    const auto v = remote_text::ParseInt(*t);
    if (v && *v >= low && *v <= high) return *v;
    const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    remote_text::WarnUnusable(key, *t, range.c_str());
    return defValue;
}

template <>
float FirebaseRemoteConfigController::GetValue<float>(const std::string& key, float defValue) {
    auto t = Text(key);
    if (!t) return defValue;
    if (auto v = remote_text::ParseFloat(*t)) return *v;
    remote_text::WarnUnusable(key, *t, "a number");
    return defValue;
}

void FirebaseRemoteConfigController::Log(const std::string& msg) const {
    if (_isLog) engine::Debug::Log("### [FirebaseRemote]: " + msg);
}

void FirebaseRemoteConfigController::Start() {
    // Set-up on the services' thread touches only the locked store.
    const std::vector<FirebaseRemoteDefaultData> scene = defaultData;
    const bool log = _isLog;
    if (FirebaseInitializer* init = FirebaseInitializer::instance()) {
        // The lambda captures copies and uses this object only as the subscription key, so it
        // reads no member from the other thread.
        init->SubscribeInitializedServiceThread(this, [scene, log] {
            if (log) engine::Debug::Log("### [FirebaseRemote]: InitializeFirebase");
            for (const auto& d : scene) {
                if (log) engine::Debug::Log("### [FirebaseRemote]: Add Def " + d.key + " " + d.value);
                AddDefault(d.key, d.value);
            }
            // These come after the scene's entries, so a scene default for the same key takes
            // precedence.
            AddDefault(KEY_REWARDED_COUNT, "2");
            AddDefault(KEY_SESSION_LEGTH_TO_INVOKE_BONUS, "10");
            AddDefault(KEY_IS_PART_OF_BONUS_EXPERIMENT, "false");
            if (log) engine::Debug::Log("### [FirebaseRemote]: RemoteConfig configured and ready!");
            // Raised last, so the defaults are in place before the main loop can start a fetch.
            TheStore().fetchRequested.store(true);  // the fetch itself starts on the main loop
        });
    }
}

void FirebaseRemoteConfigController::Update() {
    Store& s = TheStore();
    if (s.fetchRequested.exchange(false)) FetchDataAsync();
    const std::uint64_t activations = s.activations.load();
    if (activations == _seenActivation) return;
    // Recorded before the callbacks run, so a callback that calls ExecuteWhenInited gets its
    // action run at once instead of queued.
    _seenActivation = activations;
    CallOnFetched();
    onUpdated.Invoke();
    // The queue is moved out first, so an action that adds to it can't disturb the loop.
    auto tasks = std::move(_waitInitTasks);
    _waitInitTasks.clear();
    for (auto& t : tasks)
        if (t) t();
}

// True while a fetch is requested or running, or an activation is still to be announced. Waiting
// for a retry doesn't count.
bool FirebaseRemoteConfigController::workPending() const {
    const Store& s = TheStore();
    return _fetching || s.fetchRequested.load() || s.activations.load() != _seenActivation;
}

void FirebaseRemoteConfigController::ExecuteWhenInited(std::function<void()> action) {
    // Run at once only after the main loop has announced the activation, so that queued
    // actions keep their order behind onUpdated.
    if (isUpdated() && _seenActivation == TheStore().activations.load()) {
        if (action) action();
        return;
    }
    // An empty action may be queued; Update skips it.
    _waitInitTasks.push_back(std::move(action));
}

void FirebaseRemoteConfigController::FetchDataAsync() {
    if (_fetching) return;
    remote_sdk::RemoteConfigSource* source = remote_sdk::RemoteConfigSource::Current();
    if (!source) {
        engine::Debug::LogWarning("### [FirebaseRemote]: no remote configuration source is installed");
        return;
    }
    Log("Fetching data...");
    // Set before Fetch, so an answer delivered inside that call can still clear it.
    _fetching = true;
    // A fetch started by other means cancels the waiting retry, so the two don't both run.
    if (_retry) StopCoroutine(std::exchange(_retry, 0));
    engine::Ref<FirebaseRemoteConfigController> self(this);
    source->Fetch([self](remote_sdk::FetchResult r) {
        // An answer that finds no controller behind the reference is dropped.
        if (auto* c = self.get()) c->FetchComplete(r);
    });
}

void FirebaseRemoteConfigController::FetchComplete(const remote_sdk::FetchResult& r) {
    _fetching = false;
    if (r.ok) {
        Log("Fetch completed successfully!");
        _failedFetches = 0;
        Activate(r.values, "last fetch time " + engine::DeviceClock::Now().ToIso());
        return;
    }
    Log("Fetch encountered an error.");
    engine::Debug::LogWarning("Fetch failed for unknown reason: " + r.error);
    ++_failedFetches;
    // Cached values are used only while nothing has been activated, so they don't replace fetched
    // ones. The retry is scheduled either way.
    if (!isUpdated())
        if (auto* source = remote_sdk::RemoteConfigSource::Current())
            if (auto cached = source->Cached()) Activate(*cached, "cached from the last good fetch");
    // The pause doubles with each failure in a row: one, two and four times FIRST_RETRY_SECONDS
    // for the first three, up to MAX_RETRY_SECONDS. A good fetch resets the count.
    const float pause = std::min(MAX_RETRY_SECONDS, FIRST_RETRY_SECONDS * std::pow(2.0f, static_cast<float>(_failedFetches - 1)));
    _retry = StartCoroutine(RetryLater(pause));
}

engine::Sequence FirebaseRemoteConfigController::RetryLater(float seconds) {
    // Real time keeps the retry independent of the game's time scale. The wait for a connection
    // comes after the pause, so being back online doesn't shorten it.
    co_await engine::WaitForSecondsRealtime(seconds);
    co_await engine::WaitUntil([] { return net::Reachability::IsReachable(); });
    // Cleared before fetching; otherwise FetchDataAsync would stop the very coroutine that is
    // calling it.
    _retry = 0;
    FetchDataAsync();
}

void FirebaseRemoteConfigController::Activate(const std::map<std::string, std::string>& values, const std::string& when) {
    Store& s = TheStore();
    {
        std::lock_guard lock(s.mutex);
        // Replaces the whole map, so a key missing from the new values falls back to its default
        // instead of keeping the earlier fetched value.
        s.active = values;
    }
    engine::Debug::Log("Remote data loaded and ready (" + when + ").");
    Log("Data loaded!");
    // The flag and counter change after the values are stored, so code that sees either one reads
    // the new values.
    s.updated.store(true);
    s.activations.fetch_add(1);
}

void FirebaseRemoteConfigController::DisplayData() const {
    Log("Current Data:");
    // The service's 64-bit view of the text: a text that is no whole number reads as 0.
    std::int64_t count = 0;
    const std::string text = GetValue<std::string>(KEY_REWARDED_COUNT, "");
    const auto first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    if (first != std::string::npos) {
        // from_chars doesn't accept a leading '+', so it is stepped over here.
        const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
        const char* end = text.data() + last + 1;
        std::int64_t v = 0;
        // The number must fill the trimmed text: " +12 " reads as 12, while "12.5" stops at the
        // dot and leaves 0.
        if (auto [p, ec] = std::from_chars(begin, end, v); ec == std::errc() && p == end) count = v;
    }
    Log(std::string(KEY_REWARDED_COUNT) + " : " + std::to_string(count));
}

void FirebaseRemoteConfigController::CallOnFetched() {
    Log("CallOnFetched");
    for (const OnInitAction& a : onUpdatedAct) {
        // Compares the raw text exactly, so "1" and "01" differ. Matching actions run again at
        // each announced activation, not just the first.
        if (GetValue<std::string>(a.key, "") == a.valueCheck) {
            Log("event " + a.key + " is triggered! Value OK!");
            if (a.action) a.action();
        } else {
            Log("event " + a.key + " is NOT triggered! Value mismatch");
        }
    }
}

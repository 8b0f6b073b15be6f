#pragma once
// Runs the services SDK's start-up check once per run, retrying every 3 s until it passes,
// then tells the services they may use the SDK: once on the SDK's own thread (for early
// set-up that touches no game object) and once on the main loop.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/Event.h"
#include "services/SingletonMono.h"

class FirebaseInitializer : public SingletonMono<FirebaseInitializer> {
public:
    static constexpr float RETRY_SECONDS = 3.0f;

    bool isFirebaseInitialized() const { return _isFirebaseInitialized.load(); }
    // The start-up check is due, asked for or answered but not yet announced on the main loop;
    // false once announced and while a failed check waits (in game time) to be tried again.
    bool startupPending() const { return !_announced && !_retryWaiting.load(); }

    // Subscribe to the announcements. A subscriber arriving after one was made is told at
    // once (on the calling thread).
    void SubscribeInitialized(const void* owner, std::function<void()> handler);
    void SubscribeInitializedServiceThread(const void* owner, std::function<void()> handler);
    void Unsubscribe(const void* owner);

    void _StartInit();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    std::atomic<int> dependencyStatus{-1};

private:
    engine::Sequence Waiting();
    void OnResult(int status);  // on the SDK's thread

    // Lets an SDK answer that arrives after this object is gone go nowhere.
    struct Guard {
        std::mutex mutex;
        FirebaseInitializer* self = nullptr;
    };
    std::shared_ptr<Guard> _guard = std::make_shared<Guard>();
    std::atomic<bool> _isFirebaseInitialized{false};
    std::atomic<bool> _retryRequested{false};
    std::atomic<bool> _retryWaiting{false};  // a failed check waits for its retry
    bool _announced = false;  // main-loop announcement made
    engine::Event<> onFirebaseInitialized;
    // Touched from the SDK's thread and the main loop.
    std::mutex _threadEventMutex;
    engine::Event<> onFirebaseInitializedFirebaseThread;
};

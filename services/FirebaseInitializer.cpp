/*
 * Drives the SDK start-up check and announces its success on two threads. Start launches Waiting,
 * which lets two frames pass, asks for the check and then sleeps until the ready flag is set. The
 * answer reaches OnResult on the SDK's thread: success fires the thread event, while failure
 * raises a flag that Update turns into a timed retry.
 */
#include "services/FirebaseInitializer.h"

#include "platform/engine/Coroutine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/remoteconfig/RemoteConfigSource.h"

namespace {
std::string StatusName(int status) { return status == 0 ? "Available" : "UnavailableOther(" + std::to_string(status) + ")"; }
}  // namespace

void FirebaseInitializer::Start() {
    {
        std::lock_guard lock(_guard->mutex);
        _guard->self = this;
    }
    StartCoroutine(Waiting());
}

void FirebaseInitializer::OnDestroy() {
    {
        // OnResult runs under this same mutex, so clearing self waits for a running answer to
        // finish and turns later ones away.
        std::lock_guard lock(_guard->mutex);
        _guard->self = nullptr;
    }
    SingletonMono<FirebaseInitializer>::OnDestroy();
}

engine::Sequence FirebaseInitializer::Waiting() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    _StartInit();
    co_await engine::WaitUntil([this] { return isFirebaseInitialized(); });
    // Set before Invoke, so a handler subscribed during the announcement is called at once instead
    // of joining an event that is already firing.
    _announced = true;
    onFirebaseInitialized.Invoke();
}

void FirebaseInitializer::_StartInit() {
    engine::Debug::Log("CheckAndFixDependenciesAsync");
    // The callback shares ownership of the guard, so the mutex is still there if the answer
    // outlives this object.
    remote_sdk::ServiceStartup::Current().CheckAndFixDependenciesAsync([guard = _guard](int status) {
        std::lock_guard lock(guard->mutex);
        if (guard->self) guard->self->OnResult(status);
    });
}

void FirebaseInitializer::OnResult(int status) {
    dependencyStatus.store(status);
    engine::Debug::Log("dependencyStatus  " + StatusName(status));
    if (status != 0) {
        engine::Debug::LogError("Could not resolve all Firebase dependencies: " + StatusName(status));
        engine::Debug::Log("Retry in 3 seconds...");
        _retryWaiting.store(true);
        _retryRequested.store(true);  // the wait uses the engine: the main loop starts it
        return;
    }
    // The flag and the event change under one lock, so a subscriber either registers in time for
    // Invoke or sees the flag and is called directly. Handlers run with the lock held and must not
    // subscribe to or unsubscribe from this event.
    std::lock_guard lock(_threadEventMutex);
    _isFirebaseInitialized.store(true);
    onFirebaseInitializedFirebaseThread.Invoke();
}

void FirebaseInitializer::Update() {
    if (!_retryRequested.exchange(false)) return;
    // The object is passed as a parameter because parameters are copied into the coroutine frame;
    // a capture would die with the temporary lambda at the end of this statement.
    StartCoroutine([](FirebaseInitializer* self) -> engine::Sequence {
        co_await engine::WaitForSeconds(RETRY_SECONDS);
        self->_retryWaiting.store(false);
        self->_StartInit();
    }(this));
}

void FirebaseInitializer::SubscribeInitialized(const void* owner, std::function<void()> handler) {
    if (_announced) {
        if (handler) handler();
        return;
    }
    onFirebaseInitialized.Subscribe(owner, std::move(handler));
}

void FirebaseInitializer::SubscribeInitializedServiceThread(const void* owner, std::function<void()> handler) {
    std::unique_lock lock(_threadEventMutex);
    if (_isFirebaseInitialized.load()) {
        // Released first, so the handler may call back into this class without blocking on the
        // mutex.
        lock.unlock();
        if (handler) handler();
        return;
    }
    onFirebaseInitializedFirebaseThread.Subscribe(owner, std::move(handler));
}

void FirebaseInitializer::Unsubscribe(const void* owner) {
    onFirebaseInitialized.Unsubscribe(owner);
    std::lock_guard lock(_threadEventMutex);
    onFirebaseInitializedFirebaseThread.Unsubscribe(owner);
}

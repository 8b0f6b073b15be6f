#include "consent/GAIDGetter.h"

#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/advertisingid/AdvertisingIdProvider.h"

void GAIDGetter::HookReset() {
    static const bool hooked = [] {
        engine::Engine::onReset().Subscribe([] {
            _isGaidSet = _isGaidRetrieving = _isWaitingRetry = false;
            _gaid.clear();
            _q.clear();
        });
        return true;
    }();
    (void)hooked;
}

void GAIDGetter::Log(const std::string& msg) { engine::Debug::Log("###GAIDGetter: " + msg); }

void GAIDGetter::AwakeSingleton() {
    HookReset();
    static int serial = 0;
    gameObject()->set_name(gameObject()->name() + "_" + std::to_string(++serial));
    _RetrieveGaid();
}

void GAIDGetter::_RetrieveGaid() {
    if (_isGaidRetrieving || _isWaitingRetry) {
        Log("Already waiting...");
        return;
    }
    _isGaidRetrieving = true;
    Log("Call GetGaid... name: " + gameObject()->name());
    engine::Ref<GAIDGetter> self(this);
    adid_sdk::AdvertisingIdProvider::Current().GetGaid(
        {[self](const std::string& v) {
             if (auto* g = self.get()) g->SubmitGaid(v);
         },
         [self](const std::string& e) {
             if (auto* g = self.get()) g->SubmitError(e);
         }});
}

void GAIDGetter::SubmitGaid(const std::string& value) {
    Log("Retrieved GAID ");
    _gaid = value;
    _isGaidSet = !value.empty();
    _isGaidRetrieving = false;
    CheckTasksExec();
}

void GAIDGetter::SubmitError(const std::string& errorMessage) {
    Log("Error: " + errorMessage);
    _isGaidRetrieving = false;
    _isGaidSet = false;
    _isWaitingRetry = true;
    Log("Retry in 5 seconds...");
    StartCoroutine([](GAIDGetter* g) -> engine::Sequence {
        co_await engine::WaitForSecondsRealtime(RETRY_SECONDS);
        _isWaitingRetry = false;
        g->_RetrieveGaid();
    }(this));
}

void GAIDGetter::Replace(const std::string& gaid) {
    HookReset();
    _gaid = gaid;
    _isGaidSet = !gaid.empty();
    Log("Advertising id replaced");
    CheckTasksExec();
}

void GAIDGetter::ExecuteOnGaid(std::function<void()> task) {
    HookReset();
    Log("Enquque task");
    _q.push_back(std::move(task));
    CheckTasksExec();
}

void GAIDGetter::ExecuteOnGaid(std::function<void(const std::string&)> task) {
    HookReset();
    Log("Enquque task()");
    _q.push_back([task] {
        if (task) task(_gaid);
    });
    CheckTasksExec();
}

void GAIDGetter::CheckTasksExec() {
    if (!_isGaidSet) {
        if (!_isGaidRetrieving && !_isWaitingRetry)
            if (GAIDGetter* g = instance()) g->_RetrieveGaid();
        return;
    }
    Log("Executing tasks.");
    while (!_q.empty()) {
        auto t = std::move(_q.front());
        _q.pop_front();
        if (t) t();
    }
}

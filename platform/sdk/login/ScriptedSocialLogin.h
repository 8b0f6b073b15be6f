#pragma once
// For tests: records every call and completes initialisations and logins when told to, in
// the next frame on the main loop, as the real SDK does.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/login/SocialLogin.h"

namespace login_sdk {

class ScriptedSocialLogin : public SocialLogin {
public:
    bool initialized = false;
    int initRequests = 0;
    int activations = 0;
    // The permissions of each login asked for, in order.
    std::vector<std::vector<std::string>> logins;

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override { ++activations; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) override;

    // Finishes the initialisation in the next frame and runs every completion waiting.
    void CompleteInit();
    // Answers the oldest login waiting, in the next frame.
    void Answer(LoginResult result);
    std::size_t waitingLogins() const { return waiting_.size(); }

private:
    std::vector<std::function<void()>> initWaiting_;
    std::vector<LoginCallback> waiting_;
};

}  // namespace login_sdk

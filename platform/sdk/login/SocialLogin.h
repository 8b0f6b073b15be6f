#pragma once
// The social network's login SDK: initialisation, the app-activation report and a login that
// asks for read permissions. Every completion and result arrives on the main loop.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace login_sdk {

// Proof of a login. The token is a secret: it is never logged, shown or stored in the clear,
// and its memory is wiped when the object goes away.
class AccessToken {
public:
    explicit AccessToken(std::string token) : tokenString_(std::move(token)) {}
    AccessToken(const AccessToken&) = default;
    AccessToken& operator=(const AccessToken&) = default;
    ~AccessToken();
    const std::string& tokenString() const { return tokenString_; }

private:
    std::string tokenString_;
};

// What a login ends with: a token on success; otherwise cancelled by the player, or failed
// with a reason.
struct LoginResult {
    std::optional<AccessToken> accessToken;
    bool cancelled = false;
    std::string error;

    static LoginResult Success(std::string token);
    static LoginResult Cancelled();
    static LoginResult Failed(std::string reason);
};

using LoginCallback = std::function<void(const LoginResult&)>;

class SocialLogin {
public:
    virtual ~SocialLogin() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitComplete) = 0;
    // Tells the network the app has come to the foreground.
    virtual void ActivateApp() = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) = 0;

    static SocialLogin& Current();
    static void SetCurrent(SocialLogin* sdk);  // null: the local one
};

}  // namespace login_sdk

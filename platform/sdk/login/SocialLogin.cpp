/*
 * Builds the three login results, wipes tokens and chooses the login service in use.
 */
#include "platform/sdk/login/SocialLogin.h"

#include <string.h>

#include "platform/sdk/login/LocalSocialLogin.h"

namespace login_sdk {
namespace {

// Not owned: whoever installs a service keeps it alive until it is replaced.
SocialLogin* current = nullptr;

}  // namespace

// A plain memset could be optimised away here, as the string is about to die.
AccessToken::~AccessToken() { explicit_bzero(tokenString_.data(), tokenString_.size()); }

LoginResult LoginResult::Success(std::string token) {
    LoginResult r;
    r.accessToken.emplace(std::move(token));
    return r;
}
LoginResult LoginResult::Cancelled() {
    LoginResult r;
    r.cancelled = true;
    return r;
}
LoginResult LoginResult::Failed(std::string reason) {
    LoginResult r;
    r.error = std::move(reason);
    return r;
}

SocialLogin& SocialLogin::Current() { return current ? *current : LocalSocialLogin::Shared(); }
void SocialLogin::SetCurrent(SocialLogin* sdk) { current = sdk; }

}  // namespace login_sdk

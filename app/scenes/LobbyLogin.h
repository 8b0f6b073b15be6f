#pragma once
#include "platform/engine/Object.h"

namespace app {

// The lobby's social login ("Login", carrying KvFacebookLoginButton) with its button
// "Login/Button" ("Icon" is drawn on it, "Text" says LOG IN), beside the logo. The button
// shows when the remote switch is on (on when the remote values say nothing) and the player
// has never logged in.
void BuildLobbyLoginButton(engine::Object* canvas);

}  // namespace app

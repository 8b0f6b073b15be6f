#pragma once

namespace app {

// The settings' privacy page: what is sent where, the two consent switches and a reset of the
// advertising id. Opens above the settings panel; Close removes it.
void OpenPrivacyPage();

}  // namespace app

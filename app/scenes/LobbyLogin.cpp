#include "app/scenes/LobbyLogin.h"

#include "app/scenes/SceneKit.h"
#include "consent/KvFacebookLoginButton.h"
#include "platform/ui/UI.h"

namespace app {

void BuildLobbyLoginButton(engine::Object* canvas) {
    using namespace engine;
    // Top left, in the free corner between the top panel, the logo and the first tile.
    constexpr Vec2 kPlace{-395.0f, 690.0f};
    constexpr Vec2 kSize{250.0f, 100.0f};
    Object* host = scenes::Node("Login", canvas, kPlace, kSize);
    auto* login = host->AddComponent<KvFacebookLoginButton>();
    login->remoteStateDefault = true;
    const Ref<KvFacebookLoginButton> l(login);
    Button* button = scenes::AddButton("Button", host, "lobby/button_login.svg", {0.0f, 0.0f}, kSize, [l] {
        if (l) l->Login();
    }, false);
    // The picture's person icon takes the left third; the caption sits to its right.
    scenes::AddLabel("Text", button->gameObject(), "LOG IN", {30.0f, 3.0f}, {150.0f, 54.0f}, 44);
    button->gameObject()->SetActive(false);  // until the component has decided
}

}  // namespace app

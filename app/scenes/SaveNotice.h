#pragma once
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace app {

// A strip under the top bar that tells the player, while it is so, why progress is not being
// saved (a record the system will not read, a data folder that cannot be written).
class CSSaveNotice : public engine::Component {
public:
    engine::Ref<engine::Object> strip;
    engine::Ref<engine::Text> label;

    void Start() override { Show(); }
    void Update() override { Show(); }

private:
    void Show();
    std::string _shown;
};

// Builds the notice on a scene's canvas, hidden until there is something to say.
void BuildSaveNotice(engine::Object* canvas);

}  // namespace app

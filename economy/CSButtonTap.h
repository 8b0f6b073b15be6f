#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

// Gives the button on its object the tap sound.
class CSButtonTap : public engine::Cloneable<CSButtonTap> {
public:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> _button;
};

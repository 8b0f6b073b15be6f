#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

// Gives the toggle on its object the tap sound, on every change of its state.
class CSToggleTap : public engine::Cloneable<CSToggleTap> {
public:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Toggle> _toggle;
};

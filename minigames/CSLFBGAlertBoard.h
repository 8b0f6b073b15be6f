#pragma once
#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

// The totals board inside a bonus's win alert: the multiplier and free spins won (each shown
// only when above 0) and the expanding-wild mark.
class CSLFBGAlertBoard : public engine::Component {
public:
    engine::Ref<engine::Object> multiplierGameObject;
    engine::Ref<engine::Text> multiplierLabel;
    engine::Ref<engine::Object> freeSpinsGameObject;
    engine::Ref<engine::Text> freeSpinsLabel;
    engine::Ref<engine::Object> expandWildGameObject;

    std::int32_t multiplier() const { return _multiplier; }
    void set_multiplier(std::int32_t value);
    std::int32_t freeSpins() const { return _freeSpins; }
    void set_freeSpins(std::int32_t value);
    bool expandWild() const { return _expandWild; }
    void set_expandWild(bool value);

private:
    std::int32_t _multiplier = 0;
    std::int32_t _freeSpins = 0;
    bool _expandWild = false;
};

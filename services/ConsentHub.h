#pragma once
// Where the consent component publishes the player's analytics answer and the services hear
// it. A listener that subscribes after an answer is told it at once.
#include <functional>
#include <optional>

#include "platform/engine/Event.h"

class ConsentHub {
public:
    static void SetAnalytics(bool allowed);
    static std::optional<bool> analytics();
    static void SubscribeAnalytics(const void* owner, std::function<void(bool)> handler);
    static void Unsubscribe(const void* owner);
};

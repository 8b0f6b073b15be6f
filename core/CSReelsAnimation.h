#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "core/CSListNavigation.h"
#include "core/CSPayline.h"
#include "core/CSReelsSteps.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

class CSReels;

// The win presentation on the reel set's object: shows the winning lines one after the other,
// each with its overlay picture across the reels and the win animation of its tiles. In normal
// play the lines cycle (1.5 s shown, 0.5 s pause) until the next spin; when something follows
// (auto-spin, free spins) each line is shown once at double speed (0.75 s, 0.25 s pause) and
// then the follow-up runs. The first showing of the scatter pseudo-line starts the bonus.
class CSReelsAnimation : public engine::Component, public ICSReelsAnimation {
public:
    void StartAnimatePlayLines(const CSPaylineList& paylines, std::function<void()> callback) override;
    void StopAnimatePlayLines() override;

    void StartPayline(CSPayline& payline, float multiplier);
    void StopPayline(CSPayline& payline);
    void ScatterPayline(CSScatterPlayLine& payline);
    void SetLineForPayline(const CSPayline& payline);
    void DestroyParticlePayline(CSPayline& payline);

    engine::Sequence AnimatePaylines(CSPaylineList list);
    engine::Sequence AnimatePaylinesFreeGame(CSPaylineList list, std::function<void()> callback);

    // The lines of the running presentation (empty when none runs) and the one on screen now.
    const CSPaylineList& paylines() const { return _list; }
    const CSPayline* shown() const { return _shown.get(); }
    bool running() const { return _paylines.has_value(); }
    engine::Image* line() const { return _line.get(); }

    void Awake() override;

private:
    engine::Ref<CSReels> _reels;
    engine::Ref<engine::Image> _line;
    engine::CoroutineId _paylineCoroutine = 0;
    std::optional<CSListNavigation<std::shared_ptr<CSPayline>>> _paylines;
    CSPaylineList _list;
    std::shared_ptr<CSPayline> _shown;
};

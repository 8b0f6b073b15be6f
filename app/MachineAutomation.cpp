/*
 * Gives the automation driver a view of the slot machine and the means to steer it. The provider
 * adds the saved record whenever settings exist, and the machine's fields only when a CSReels is
 * found. Rigged windows go into one shared CSSpinRig, which the installer hands over before it
 * registers the commands. Each command checks its arguments before it changes the game, so a
 * refused request leaves things as they were. `set` and `freegame` answer with the whole state as
 * it stands after the change.
 */
#include "app/MachineAutomation.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "core/CSBigWin.h"
#include "core/CSBottomPanel.h"
#include "core/CSFreeGamePanel.h"
#include "core/CSReel.h"
#include "core/CSReels.h"
#include "core/CSReelsAnticipation.h"
#include "core/CSReelsAnimation.h"
#include "core/CSSpinRig.h"
#include "core/CSSymbol.h"
#include "core/CSSymbolType.h"
#include "economy/CSExperiencePanel.h"
#include "economy/CSGameManager.h"
#include "economy/CSGameSettings.h"
#include "minigames/CSAlert.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace app {
namespace {

using nlohmann::json;

// The outcomes queued by `rig`; installed for the whole automation session.
CSSpinRig& Rig() {
    // Built on first use and kept until the program ends, so the pointer given to
    // CSSpinRig::Install stays valid.
    static CSSpinRig rig;
    return rig;
}

// Null when the scene has no machine, so callers test the result before using it.
CSReels* Machine() { return engine::FindObjectOfType<CSReels>(); }

// Lists the symbols row by row from row 0, the same layout that ParseWindow takes. A cell without
// a tile reads as SymbolNone, a kind that ParseWindow refuses.
json Window(const CSReels& reels) {
    json rows = json::array();
    for (int r = 0; r < CSReels::kRows; ++r) {
        json row = json::array();
        for (int c = 0; c < CSReels::kColumns; ++c) {
            const CSSymbol* tile = reels.CellToSymbol({c, r});
            row.push_back(std::string(ToString(tile ? tile->type : CSSymbolType::SymbolNone)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A payline without a line object gives 0, so `lines` still has one entry per payline.
int LineNumber(const CSPayline& line) { return line.line ? line.line->number : 0; }

// The alert on screen (the last one shown when several are up): its name and reward.
json AlertOnScreen() {
    json found = nullptr;
    for (CSAlert* alert : engine::FindObjectsOfType<CSAlert>()) {
        if (!alert->active()) continue;
        // An alert of another class has no reward to read through this cast and reports 0.
        const auto* rewarded = dynamic_cast<const CSAlertRewardAnim*>(alert);
        found = {{"name", alert->gameObject()->name()}, {"reward", rewarded ? rewarded->reward() : 0.0f}};
    }
    return found;
}

void AddMachineState(json& state) {
    // The saved record comes before the search for reels, because the early return below would
    // otherwise hide coins and level in scenes without a machine.
    if (CSGameSettings* s = CSGameSettings::instance) {
        state["coins"] = s->exactCoins();
        state["level"] = s->level();
        state["xp"] = s->xp();
        // Why the last save failed, as the player is told; empty while saving works.
        state["saveProblem"] = s->saveProblem();
    }
    CSReels* reels = Machine();
    if (!reels) return;
    const CSBottomPanel* panel = reels->basePanel.get();
    state["machine"] = engine::SceneManager::activeSceneName();
    state["totalBet"] = panel ? panel->totalBet() : 0;
    state["step"] = panel ? panel->step() : 0;
    state["win"] = panel ? panel->win() : 0.0f;
    // Coins already banked that the coin label leaves out until an alert's Collect shows them.
    state["heldCoins"] = panel && panel->coins ? panel->coins->held() : 0.0;
    state["window"] = Window(*reels);
    state["spinning"] = reels->isSpinning();
    // The columns drawn blurred (at speed) and those lit by the suspense of two scatters.
    json blurred = json::array();
    for (int c = 0; c < CSReels::kColumns; ++c)
        if (const CSReel* reel = reels->reels[static_cast<std::size_t>(c)].get(); reel && reel->blurred()) blurred.push_back(c);
    state["blurred"] = std::move(blurred);
    json lit = json::array();
    // Without this component the list goes out empty, not null, so the driver can read it as an
    // array either way.
    if (const auto* anticipation = reels->GetComponent<CSReelsAnticipation>())
        for (int c = 0; c < CSReels::kColumns; ++c)
            if (anticipation->lit(c)) lit.push_back(c);
    state["anticipation"] = std::move(lit);
    state["enable"] = reels->enable();
    state["autoSpin"] = reels->autoSpin();
    state["freeGame"] = reels->freeGame();
    state["freeSpins"] = reels->freeGamePanel ? reels->freeGamePanel->freeSpins() : 0;
    // The multiplier is read through CSZLFreeGamePanel; with another kind of panel, or none, the
    // cast gives null and 0 is reported.
    const auto* multiplied = dynamic_cast<const CSZLFreeGamePanel*>(reels->freeGamePanel.get());
    state["multiplier"] = multiplied ? multiplied->multiplier() : 0;
    state["freeGameWin"] = reels->freeGamePanel ? reels->freeGamePanel->win() : 0.0f;
    state["expandWild"] = CSGameManager::instance && CSGameManager::instance->expandWild;
    // The lines of the running presentation, and the one on screen now (null between lines).
    json lines = json::array();
    json shown = nullptr;
    if (const auto* presentation = reels->GetComponent<CSReelsAnimation>()) {
        for (const auto& line : presentation->paylines()) lines.push_back(LineNumber(*line));
        // A running presentation may have no line on screen at this moment; `shown` then keeps its
        // null while `lines` is still filled.
        if (const CSPayline* now = presentation->shown()) shown = LineNumber(*now);
    }
    state["lines"] = std::move(lines);
    state["lineShown"] = std::move(shown);
    state["alert"] = AlertOnScreen();
    const CSBigWin* bigWin = reels->bigWin.get();
    // A panel object alone is not enough: the celebration is reported only while it has a tier,
    // and is null otherwise.
    if (bigWin && bigWin->tier())
        state["celebration"] = {{"tier", bigWin->tier()->name}, {"amount", bigWin->amount()}};
    else
        state["celebration"] = nullptr;
}

// Builds a window indexed by row, then column, and throws at the first entry that does not fit.
// The size must be exactly three rows of five. SymbolNone is refused together with unknown names,
// so every cell of a returned window holds a real kind.
CSWindow ParseWindow(const json& value) {
    const auto bad = [] {
        return AutomationError("a window is three rows of five symbol kinds, row 0 (the bottom row) first");
    };
    if (!value.is_array() || value.size() != 3) throw bad();
    CSWindow window{};
    for (std::size_t r = 0; r < 3; ++r) {
        const json& row = value[r];
        if (!row.is_array() || row.size() != 5) throw bad();
        for (std::size_t c = 0; c < 5; ++c) {
            if (!row[c].is_string()) throw bad();
            const auto kind = CSSymbolTypeFromName(row[c].get<std::string>());
            if (!kind || *kind == CSSymbolType::SymbolNone)
                throw AutomationError("no symbol kind named \"" + row[c].get<std::string>() + "\"");
            window[r][c] = *kind;
        }
    }
    return window;
}

json RigCommand(const json& req) {
    std::vector<CSWindow> windows;
    // When both fields are sent, `windows` is used and `window` is not looked at.
    if (req.contains("windows")) {
        const json& list = Automation::Arg(req, "windows");
        if (!list.is_array()) throw AutomationError("\"windows\" must be a list of windows");
        // All windows are parsed before the queue is touched, so one bad window leaves the earlier
        // rig in place. An empty list is accepted and simply clears the queue.
        for (const json& w : list) windows.push_back(ParseWindow(w));
    } else {
        windows.push_back(ParseWindow(Automation::Arg(req, "window")));
    }
    // A new rig replaces what an earlier one left unused.
    Rig().Clear();
    for (const CSWindow& w : windows) Rig().Push(w);
    return {{"pending", Rig().pending()}};
}

// Limits of `set`: what play can reach with room to spare, never what the floats cannot count.
constexpr double kMaxSetCoins = 1e12;
constexpr double kMaxSetLevel = 100000;

// A number argument within [min, max] (whole when asked).
double BoundedArg(const json& req, const char* name, double min, double max, bool whole = false) {
    const double v = Automation::NumberArg(req, name);
    // A NaN compares false with both limits, so without isfinite it would pass wherever a whole
    // number is not asked for.
    if (!std::isfinite(v) || v < min || v > max || (whole && v != std::floor(v))) {
        std::ostringstream range;
        // Fixed notation without decimals keeps large limits readable: 1e12 prints as
        // 1000000000000, where the default format gives 1e+12.
        range << std::fixed << std::setprecision(0) << min << " to " << max;
        throw AutomationError(std::string("\"") + name + "\" must be a " + (whole ? "whole " : "") + "number from " +
                              range.str());
    }
    return v;
}

json SetCommand(const json& req) {
    // An unknown field is an error, so a misspelt name cannot pass unnoticed as a request that
    // changed nothing. The fields cmd and id are let through although nothing here reads them.
    for (const auto& item : req.items()) {
        static const char* const kKnown[] = {"cmd", "id", "coins", "win", "step", "level", "xp", "expandWild"};
        if (std::find(std::begin(kKnown), std::end(kKnown), item.key()) == std::end(kKnown))
            throw AutomationError("unknown field \"" + item.key() + "\"");
    }
    CSReels* reels = Machine();
    CSBottomPanel* panel = reels ? reels->basePanel.get() : nullptr;
    const bool wantsPanel = req.contains("coins") || req.contains("win") || req.contains("step");
    // Past this point a request with coins, win or step is sure to have a panel; the changes
    // further down use it without another test.
    if (wantsPanel && !panel) throw AutomationError("no machine is loaded");
    // The same holds for level and xp: they fall back on the settings when there is no experience
    // panel, so the settings must exist.
    if ((req.contains("level") || req.contains("xp")) && !CSGameSettings::instance)
        throw AutomationError("no saved record is loaded");
    if (req.contains("coins") && !panel->coins) throw AutomationError("the machine has no coin panel");
    if (req.contains("expandWild")) {
        if (!Automation::Arg(req, "expandWild").is_boolean()) throw AutomationError("\"expandWild\" must be true or false");
        if (!CSGameManager::instance) throw AutomationError("no game manager is loaded");
    }
    // Every value is checked before anything changes.
    const auto bounded = [&](const char* name, double min, double max, bool whole = false) -> std::optional<double> {
        // An absent field gives nullopt, which means leave it alone; a 0 that was sent is a real
        // value and gets applied.
        if (!req.contains(name)) return std::nullopt;
        return BoundedArg(req, name, min, max, whole);
    };
    const auto coins = bounded("coins", 0, kMaxSetCoins);
    const auto win = bounded("win", 0, kMaxSetCoins);
    // The upper limit is the machine's own maxStep. Without a panel there is no step to read, as
    // such a request was refused above.
    const auto step = panel ? bounded("step", 1, panel->maxStep, true) : std::nullopt;
    // Tested before the first change, so a locked bet refuses the whole request, with any coins or
    // win sent along.
    if (step && panel->betLocked()) throw AutomationError("the bet is locked until the free game ends");
    const auto level = bounded("level", 1, kMaxSetLevel, true);
    const auto xpValue = bounded("xp", 0, kMaxSetCoins);

    if (coins) panel->coins->set_bank(static_cast<double>(*coins));
    if (win) panel->set_win(static_cast<float>(*win));
    // The panel takes a difference, not a target: going from step 2 to step 5 passes 3, and going
    // back passes -3.
    if (step) panel->OnChangeMultipiler(static_cast<int>(*step) - panel->step());
    if (req.contains("expandWild")) CSGameManager::instance->expandWild = req["expandWild"].get<bool>();
    CSExperiencePanel* xp = panel ? panel->xp.get() : nullptr;
    // Level is handled before xp because the bar is drawn against _max, which is renewed here.
    // With both in one request, the new xp is then measured against the new level's maximum.
    if (level) {
        if (xp) {
            xp->set_level(static_cast<std::int32_t>(*level));
            // This must follow set_level, since the maximum is looked up for the level the panel
            // now holds.
            xp->_max = xp->MaxForLevel(xp->level());
            if (xp->levelText) xp->levelText->set_text(std::to_string(xp->level()));
        } else {
            CSGameSettings::instance->set_level(static_cast<std::int32_t>(*level));
        }
    }
    if (xpValue) {
        const auto value = static_cast<float>(*xpValue);
        if (xp) {
            xp->set_xp(value);
            // The bar takes a fraction: xp 50 with a maximum of 200 gives 0.25. A maximum of 0 or
            // less would make the division meaningless, so the bar gets 0.
            xp->UpdateBar(xp->_max > 0.0f ? value / xp->_max : 0.0f);
        } else {
            CSGameSettings::instance->set_xp(value);
        }
    }
    return {{"state", Automation::State()}};
}

// Starts a free game as a bonus's collect would, with the given spins and multiplier (for the
// machines whose bonus games are not on the screen yet, and for QA).
json FreeGameCommand(const json& req) {
    CSReels* reels = Machine();
    if (!reels) throw AutomationError("no machine is loaded");
    if (reels->freeGame()) throw AutomationError("a free game is already running");
    const double spins = Automation::NumberArg(req, "spins");
    // No isfinite is needed here: a NaN differs even from itself and fails the first test, and an
    // infinity falls outside the range.
    if (spins != std::floor(spins) || spins < 0 || spins > 1000)
        throw AutomationError("\"spins\" must be a whole number from 0 to 1000");
    // Leaving the multiplier out means 1, while a 0 that was sent is kept as 0.
    const double multiplier = req.contains("multiplier") ? Automation::NumberArg(req, "multiplier") : 1.0;
    if (multiplier != std::floor(multiplier) || multiplier < 0 || multiplier > 100)
        throw AutomationError("\"multiplier\" must be a whole number from 0 to 100");
    reels->set_freeGame(true);
    // With another kind of panel the multiplier is still checked above but has nowhere to go.
    if (auto* panel = dynamic_cast<CSZLFreeGamePanel*>(reels->freeGamePanel.get()))
        panel->set_multiplier(static_cast<std::int32_t>(multiplier));
    if (reels->freeGamePanel) reels->freeGamePanel->set_freeSpins(static_cast<int>(spins));
    return {{"state", Automation::State()}};
}

}  // namespace

void InstallMachineAutomation() {
    // Later calls return at once, so the provider and the commands are registered a single time.
    static bool installed = false;
    if (installed) return;
    installed = true;
    CSSpinRig::Install(&Rig());
    Automation::AddStateProvider(AddMachineState);
    Automation::AddCommand("rig", RigCommand);
    Automation::AddCommand("set", SetCommand);
    Automation::AddCommand("freegame", FreeGameCommand);
}

}  // namespace app

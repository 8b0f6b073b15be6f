#include "app/Automation.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/DeviceClock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace app {
namespace {

// Bounds of a request: how deep its JSON may nest, and how much game time one `step` may run
// (an hour, and at most an hour's frames at 60 fps).
constexpr int kMaxRequestDepth = 64;
constexpr double kMaxStepSeconds = 3600.0;
constexpr double kMaxStepFrames = 3600.0 * 60.0;
// How long (real seconds) one `settle` may wait for background work, by default and at most.
constexpr double kDefaultSettleSeconds = 10.0;
constexpr double kMaxSettleSeconds = 600.0;

using nlohmann::json;

struct Registry {
    std::map<std::string, Automation::Handler> commands;
    std::vector<Automation::StateProvider> providers;
    std::vector<Automation::BusyProbe> probes;
    bool installed = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Log lines since the last `log` command; the oldest go first when nobody asks for long.
struct LogBuffer {
    static constexpr std::size_t Capacity = 10000;
    std::mutex mutex;
    std::deque<std::string> lines;
    engine::Debug::Sink forward;
};

LogBuffer& logBuffer() {
    static LogBuffer b;
    return b;
}

void WriteStderr(engine::LogLevel level, const std::string& line) {
    const char* prefix = level == engine::LogLevel::Error ? "error: " : level == engine::LogLevel::Warning ? "warning: " : "";
    std::cerr << prefix << line << '\n';
}

json Load(const json& req) {
    const std::string scene = Automation::StringArg(req, "scene");
    if (!engine::SceneManager::IsRegistered(scene)) {
        engine::SceneManager::LoadScene(scene);  // logs the engine's own error line
        throw AutomationError("no scene named \"" + scene + "\"");
    }
    engine::SceneManager::LoadScene(scene);
    engine::SceneManager::ApplyPendingLoad();
    // The scene's first frame: its Start hooks and first Update.
    engine::Engine::step(1.0f / 60.0f);
    return {{"scene", engine::SceneManager::activeSceneName()}, {"time", engine::Time::timeAsDouble()}};
}

json Step(const json& req) {
    const double seconds = Automation::NumberArg(req, "seconds");
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kMaxStepSeconds)
        throw AutomationError("\"seconds\" must be a number from 0 to " + std::to_string(static_cast<int>(kMaxStepSeconds)));
    double fps = 60.0;
    if (req.contains("fps")) {
        fps = Automation::NumberArg(req, "fps");
        if (!std::isfinite(fps) || fps <= 0.0 || fps > 1000.0) throw AutomationError("\"fps\" must be a number in (0, 1000]");
    }
    if (seconds * fps > kMaxStepFrames)
        throw AutomationError("a step runs at most " + std::to_string(static_cast<int>(kMaxStepFrames)) + " frames (\"seconds\" x \"fps\")");
    const auto frames = engine::Engine::run_for(static_cast<float>(seconds), static_cast<float>(fps));
    return {{"time", engine::Time::timeAsDouble()},
            {"realtime", engine::Time::unscaledTimeAsDouble()},
            {"frames", frames}};
}

// What background work is still running, one entry per busy probe.
std::vector<std::string> BusyNow() {
    std::vector<std::string> busy;
    for (const auto& probe : registry().probes)
        if (std::string what = probe(); !what.empty()) busy.push_back(std::move(what));
    return busy;
}

// Runs frames of 1/60 s until no background work has been running for two checks in a row,
// one frame apart (so that what a finished worker's completion starts is seen too). While
// something runs, each frame is followed by a short real-time pause for the workers.
json Settle(const json& req) {
    double timeout = kDefaultSettleSeconds;
    if (req.contains("timeout")) {
        timeout = Automation::NumberArg(req, "timeout");
        if (!std::isfinite(timeout) || timeout <= 0.0 || timeout > kMaxSettleSeconds)
            throw AutomationError("\"timeout\" must be a number of seconds in (0, " +
                                  std::to_string(static_cast<int>(kMaxSettleSeconds)) + "]");
    }
    const auto start = std::chrono::steady_clock::now();
    auto waited = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::uint64_t frames = 0;
    for (int quiet = 0;;) {
        const std::vector<std::string> busy = BusyNow();
        quiet = busy.empty() ? quiet + 1 : 0;
        if (quiet >= 2) break;
        if (!busy.empty()) {
            if (waited() > timeout) {
                std::string list;
                for (const auto& b : busy) list += (list.empty() ? "" : ", ") + b;
                throw AutomationError("background work still running after " + std::to_string(timeout) +
                                      " s of real time: " + list);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::Engine::step(1.0f / 60.0f);
        ++frames;
    }
    return {{"time", engine::Time::timeAsDouble()},
            {"realtime", engine::Time::unscaledTimeAsDouble()},
            {"frames", frames},
            {"waited", waited()}};
}

json Clock(const json& req) {
    if (req.contains("set")) {
        const std::string text = Automation::StringArg(req, "set");
        const auto when = engine::DateTime::ParseIso(text, engine::DateTimeKind::Local);
        if (!when) throw AutomationError("\"set\" is not an ISO local date-time: " + text);
        engine::DeviceClock::Set(*when);
    }
    if (req.contains("advance")) {
        const double seconds = Automation::NumberArg(req, "advance");
        if (!std::isfinite(seconds)) throw AutomationError("\"advance\" must be a finite number of seconds");
        try {
            engine::DeviceClock::Advance(engine::TimeSpan::FromSeconds(seconds));
        } catch (const std::exception&) {
            throw AutomationError("\"advance\" would move the clock out of range");
        }
    }
    return {{"now", engine::DeviceClock::Now().ToIso()}};
}

json Sounds(const json&) {
    json list = json::array();
    for (const auto& s : engine::AudioPlayLog::Take()) list.push_back({{"name", s.name}, {"time", s.time}});
    return {{"sounds", list}};
}

json Log(const json&) {
    auto& b = logBuffer();
    std::lock_guard lock(b.mutex);
    json lines = json::array();
    for (auto& l : b.lines) lines.push_back(std::move(l));
    b.lines.clear();
    return {{"lines", lines}};
}

// Text from the game or from a broken request may hold bytes that are not UTF-8: they are
// replaced, so the answer line is always valid JSON.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

json Answer(const json* id, bool ok, json fields) {
    json out = json::object();
    if (id) out["id"] = *id;
    out["ok"] = ok;
    if (fields.is_object())
        for (auto& [k, v] : fields.items())
            if (k != "ok" && k != "id") out[k] = std::move(v);
    return out;
}

}  // namespace

void Automation::AddCommand(const std::string& name, Handler handler) { registry().commands[name] = std::move(handler); }

bool Automation::HasCommand(const std::string& name) { return registry().commands.contains(name); }

void Automation::AddStateProvider(StateProvider provider) { registry().providers.push_back(std::move(provider)); }

void Automation::AddBusyProbe(BusyProbe probe) { registry().probes.push_back(std::move(probe)); }

json Automation::State() {
    // coins, level and xp are the saved record's; they read 0 until a provider supplies them.
    json state = {{"scene", engine::SceneManager::activeSceneName()},
                  {"coins", 0},
                  {"level", 0},
                  {"xp", 0},
                  {"time", engine::Time::timeAsDouble()}};
    for (const auto& p : registry().providers) p(state);
    return state;
}

const json& Automation::Arg(const json& request, const char* name) {
    auto it = request.find(name);
    if (it == request.end() || it->is_null()) throw AutomationError(std::string("missing \"") + name + "\"");
    return *it;
}

std::string Automation::StringArg(const json& request, const char* name) {
    const json& v = Arg(request, name);
    if (!v.is_string()) throw AutomationError(std::string("\"") + name + "\" must be a string");
    return v.get<std::string>();
}

double Automation::NumberArg(const json& request, const char* name) {
    const json& v = Arg(request, name);
    if (!v.is_number()) throw AutomationError(std::string("\"") + name + "\" must be a number");
    return v.get<double>();
}

void Automation::Install() {
    Registry& r = registry();
    if (r.installed) return;
    r.installed = true;

    auto& b = logBuffer();
    b.forward = engine::Debug::SetSink([](engine::LogLevel level, const std::string& line) {
        auto& buf = logBuffer();
        {
            std::lock_guard lock(buf.mutex);
            buf.lines.push_back(line);
            while (buf.lines.size() > LogBuffer::Capacity) buf.lines.pop_front();
        }
        if (buf.forward) buf.forward(level, line);
        else WriteStderr(level, line);
    });
    // Only `clock` moves the device clock from here on.
    engine::DeviceClock::Freeze(true);

    AddCommand("load", Load);
    AddCommand("step", Step);
    AddCommand("settle", Settle);
    AddCommand("state", [](const json&) { return json{{"state", State()}}; });
    AddCommand("clock", Clock);
    AddCommand("sounds", Sounds);
    AddCommand("log", Log);
    AddCommand("quit", [](const json&) { return json::object(); });
    InstallUiCommands();
}

std::string Automation::HandleLine(const std::string& line, bool& quit) {
    json request;
    try {
        // Values nested too deep are dropped while parsing (the parser itself does not
        // recurse), so that the answer never has to copy or print them.
        bool tooDeep = false;
        request = json::parse(line, [&tooDeep](int depth, json::parse_event_t, json&) {
            if (depth > kMaxRequestDepth) tooDeep = true;
            return !tooDeep;
        });
        if (tooDeep) {
            return Dump(Answer(nullptr, false,
                               {{"error", "request nested deeper than " + std::to_string(kMaxRequestDepth) + " levels"}}));
        }
    } catch (const json::exception& e) {
        return Dump(Answer(nullptr, false, {{"error", std::string("malformed JSON: ") + e.what()}}));
    }
    const json* id = nullptr;
    if (request.is_object() && request.contains("id")) id = &request["id"];
    try {
        if (!request.is_object()) throw AutomationError("a request is a JSON object");
        const std::string cmd = StringArg(request, "cmd");
        auto it = registry().commands.find(cmd);
        if (it == registry().commands.end()) throw AutomationError("unknown command \"" + cmd + "\"");
        json fields = it->second(request);
        if (cmd == "quit" || engine::Application::quitRequested()) quit = true;
        return Dump(Answer(id, true, std::move(fields)));
    } catch (const std::exception& e) {
        if (engine::Application::quitRequested()) quit = true;
        return Dump(Answer(id, false, {{"error", e.what()}}));
    }
}

int Automation::Run(std::istream& in, std::ostream& out, const std::function<bool()>& stopRequested) {
    Install();
    std::string line;
    bool quit = false;
    while (!quit && !(stopRequested && stopRequested()) && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank lines carry no request
        out << HandleLine(line, quit) << '\n';
        out.flush();
    }
    return 0;
}

}  // namespace app

#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The diagnostic log. Lines go to the sink (stderr by default); the player never sees them.
class Debug {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Log(std::string_view line) { Write(LogLevel::Info, line); }
    static void LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void LogError(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // Replaces the sink; an empty function restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
    // Sends every line to this file as well as to the sink (empty path: stop).
    static bool SetLogFile(const std::string& path);
};

// Runs `f`; an exception it throws stops there and is logged as an error naming `what` (a
// hook, a callback). The frame loop calls game code through this, so that one faulty component
// can neither end the frame nor abort the process.
template <typename F>
void Guarded(std::string_view what, F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        try {
            Debug::LogError(std::string(what) + " threw: " + e.what() + "; the game carries on");
        } catch (...) {
        }
    } catch (...) {
        try {
            Debug::LogError(std::string(what) + " threw an unknown exception; the game carries on");
        } catch (...) {
        }
    }
}

// Collects every log line written while it lives (and still forwards them to the previous sink
// when asked to). Tests use it to check the exact diagnostic lines.
class LogCapture {
public:
    explicit LogCapture(bool forward = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // The lines collected since the last call, then forgets them.
    std::vector<std::string> take();
    bool contains(std::string_view fragment) const;

private:
    std::vector<std::string> lines_;
    Debug::Sink previous_;
};

}  // namespace engine

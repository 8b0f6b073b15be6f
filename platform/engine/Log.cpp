/*
 * Sends each log line to the log file, if one is open, and then to either the installed sink or
 * the terminal. One mutex guards the file, the sink and the captured lines, so a sink runs with it
 * held while lines from other threads wait. LogCapture installs itself as the sink for its
 * lifetime and puts the former one back.
 */
#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// Recursive: a sink may itself write a line.
std::recursive_mutex& lock() {
    static std::recursive_mutex* m = new std::recursive_mutex();  // threads may still log while the process ends
    return *m;
}

std::atomic<LogLevel> terminalLevel{LogLevel::Info};

Debug::Sink& sink() {
    static Debug::Sink s;
    return s;
}

std::unique_ptr<std::ofstream>& logFile() {
    static std::unique_ptr<std::ofstream> f;
    return f;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

}  // namespace

// The terminal level is checked only in WriteTerminal, so the file and an installed sink receive
// lines of every level.
void Debug::Write(LogLevel level, std::string_view line) {
    std::string text(line);
    std::lock_guard guard(lock());
    if (auto& f = logFile()) {
        *f << prefix(level) << text << '\n';
        f->flush();
    }
    if (sink()) {
        sink()(level, text);
    } else {
        WriteTerminal(level, text);
    }
}

void Debug::WriteTerminal(LogLevel level, std::string_view line) {
    if (level < terminalLevel.load()) return;
    std::lock_guard guard(lock());
    // The precision argument bounds the output, because a string_view need not end in a null
    // character.
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
}

void Debug::SetTerminalLevel(LogLevel lowest) { terminalLevel.store(lowest); }

Debug::Sink Debug::SetSink(Sink s) {
    std::lock_guard guard(lock());
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

bool Debug::SetLogFile(const std::string& path) {
    std::lock_guard guard(lock());
    if (path.empty()) {
        logFile().reset();
        return true;
    }
    // Opened before the swap, so a path that fails to open leaves the current log file in use.
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*f) return false;
    logFile() = std::move(f);
    return true;
}

LogCapture::LogCapture(bool forward) {
    previous_ = Debug::SetSink(nullptr);
    Debug::Sink prev = forward ? previous_ : Debug::Sink{};
    // The lambda holds this, so the capture must stay at one address until its destructor replaces
    // the sink.
    Debug::SetSink([this, prev](LogLevel level, const std::string& line) {
        lines_.push_back(line);
        if (prev) prev(level, line);
    });
}

// Nested captures must end in reverse order, since each one restores the sink it found.
LogCapture::~LogCapture() { Debug::SetSink(std::move(previous_)); }

std::vector<std::string> LogCapture::take() {
    std::lock_guard guard(lock());
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard guard(lock());
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine

#include "platform/engine/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace engine {
namespace {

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

void Debug::Write(LogLevel level, std::string_view line) {
    std::string text(line);
    if (auto& f = logFile()) {
        *f << prefix(level) << text << '\n';
        f->flush();
    }
    if (sink()) {
        sink()(level, text);
    } else {
        std::fprintf(stderr, "%s%s\n", prefix(level), text.c_str());
    }
}

Debug::Sink Debug::SetSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

bool Debug::SetLogFile(const std::string& path) {
    if (path.empty()) {
        logFile().reset();
        return true;
    }
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*f) return false;
    logFile() = std::move(f);
    return true;
}

LogCapture::LogCapture(bool forward) {
    previous_ = Debug::SetSink(nullptr);
    Debug::Sink prev = forward ? previous_ : Debug::Sink{};
    Debug::SetSink([this, prev](LogLevel level, const std::string& line) {
        lines_.push_back(line);
        if (prev) prev(level, line);
    });
}

LogCapture::~LogCapture() { Debug::SetSink(std::move(previous_)); }

std::vector<std::string> LogCapture::take() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine

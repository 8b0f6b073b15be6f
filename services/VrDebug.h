#pragma once
// The kit's debug logger: every line is PREFIX followed directly by the message, at the
// matching level of the engine log.
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

class VrDebug {
public:
    static constexpr bool isLog = true;
    static constexpr std::string_view PREFIX = "### [DEBUG]: ";

    static void Log(std::string_view msg) { Write(engine::LogLevel::Info, msg); }
    static void LogWarning(std::string_view msg) { Write(engine::LogLevel::Warning, msg); }
    static void LogError(std::string_view msg) { Write(engine::LogLevel::Error, msg); }

private:
    static void Write(engine::LogLevel level, std::string_view msg) {
        if (!isLog) return;
        std::string line(PREFIX);
        line += msg;
        engine::Debug::Write(level, line);
    }
};

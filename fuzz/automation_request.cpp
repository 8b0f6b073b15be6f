// Feeds arbitrary lines to the automation driver's request handling. Every line must get one
// JSON answer line with "ok" (and "error" when it failed), never a crash, hang or leak. The
// game's commands are not installed (they load scenes and write files); one command reads
// its arguments through the driver's helpers, as every game command does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Automation.h"

namespace {

using nlohmann::json;

json Echo(const json& request) {
    json out;
    if (request.contains("text")) out["text"] = app::Automation::StringArg(request, "text");
    if (request.contains("n")) out["n"] = app::Automation::NumberArg(request, "n");
    out["args"] = app::Automation::Arg(request, "cmd");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        app::Automation::AddCommand("echo", Echo);
        return true;
    }();
    (void)installed;
    const std::string line(reinterpret_cast<const char*>(data), size);
    bool quit = false;
    const std::string answer = app::Automation::HandleLine(line, quit);
    if (answer.find('\n') != std::string::npos) std::abort();
    const json parsed = json::parse(answer, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object() || !parsed.contains("ok") || !parsed["ok"].is_boolean()) std::abort();
    if (!parsed["ok"].get<bool>() && !parsed.contains("error")) std::abort();
    return 0;
}

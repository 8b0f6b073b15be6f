/*
 * Answers a driver command on one integer setting, refusing a bad request before anything is
 * stored.
 */
#include "app/PrefsAutomation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "platform/storage/Prefs.h"

namespace app {

namespace {

using nlohmann::json;

json PrefsCommand(const json& req) {
    const std::string key = Automation::StringArg(req, "key");
    if (key.empty()) throw AutomationError("\"key\" must not be empty");
    if (req.contains("int")) {
        const double v = Automation::NumberArg(req, "int");
        // Checked before the cast, which is undefined outside the 32-bit range: 2.5 and NaN fail
        // the floor test, infinity the limits.
        if (v != std::floor(v) || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            throw AutomationError("\"int\" must be a whole 32-bit number");
        engine::Prefs::SetInt(key, static_cast<std::int32_t>(v));
    }
    // A store also ends here, so its answer is the value read back.
    if (!engine::Prefs::HasKey(key)) return {{"value", nullptr}};
    return {{"value", engine::Prefs::GetInt(key)}};
}

}  // namespace

void InstallPrefsAutomation() { Automation::AddCommand("prefs", PrefsCommand); }

}  // namespace app

/*
 * Passes links to one process-wide opener, which is empty until SetUrlOpener fills it.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Log.h"

namespace engine {

namespace {
// Built on first use, so it is ready even for calls made during static initialisation.
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
}  // namespace

bool Application::OpenURL(const std::string& url) {
    if (!Opener()) {
        Debug::LogWarning("OpenURL: no link handler installed for " + url);
        return false;
    }
    return Opener()(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace engine

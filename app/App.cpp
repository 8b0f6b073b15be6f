#include "app/App.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <streambuf>
#include <thread>

#include "app/AdsSetup.h"
#include "app/Automation.h"
#include "app/DataPaths.h"
#include "app/GambleAutomation.h"
#include "app/GravesAutomation.h"
#include "app/JourneyAutomation.h"
#include "app/LobbyAutomation.h"
#include "app/LoginAutomation.h"
#include "app/MachineAutomation.h"
#include "app/MillAutomation.h"
#include "app/PrefsAutomation.h"
#include "app/StoreAutomation.h"
#include "ads/AdsMessage.h"
#include "consent/KvFacebookLoginButton.h"
#include "economy/CSIAPManager.h"
#include "economy/CSNumberCulture.h"
#include "economy/CSTimerManager.h"
#include "economy/ScreenScaler.h"
#include "platform/net/Http.h"
#include "platform/storage/Prefs.h"
#include "app/Scenes.h"
#include "app/ServicesSetup.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFirstFrame = 1.0f / 60.0f;
// A stall (a dragged window, a breakpoint) must not throw the game a huge frame.
constexpr float kMaxFrameSeconds = 0.25f;

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The driver's input while SIGINT or SIGTERM has not come; /dev/null once it has, so that a
// read blocked on the pipe (or the next one) ends like the end of input.
int g_nullInput = -1;
void OnAutomationSignal(int) {
    g_stop = 1;
    if (g_nullInput >= 0) ::dup2(g_nullInput, STDIN_FILENO);
}

// SIGINT and SIGTERM end the driver's session the way `quit` does: what the machine holds is
// banked and saved on the way out. No SA_RESTART: a read blocked on stdin returns at once.
void StopAutomationOnSignals() {
    g_nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct sigaction action {};
    action.sa_handler = OnAutomationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

// Writes straight to a file descriptor: the automation answers' own copy of stdout.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fd_(fd) {}

protected:
    int_type overflow(int_type ch) override {
        if (ch == traits_type::eof()) return traits_type::not_eof(ch);
        const char c = traits_type::to_char_type(ch);
        return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::streamsize done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd_, s + done, static_cast<std::size_t>(n - done));
            if (w <= 0) return done;
            done += w;
        }
        return done;
    }

private:
    int fd_;
};

// Opens the first scene and runs its first frame (its Start hooks and first Update).
void OpenScene(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    engine::SceneManager::ApplyPendingLoad();
    // The advertising objects outlive every scene; they come once the first scene stands.
    SetUpAds();
    engine::Engine::step(kFirstFrame);
}

float FramePeriod() {
    const int fps = engine::Engine::targetFrameRate() > 0 ? engine::Engine::targetFrameRate() : 60;
    return 1.0f / static_cast<float>(fps);
}

int Shutdown(int code) {
    // A request to a server that never answers must not hold the exit.
    net::Http::AbortAll();
    engine::Engine::SendQuit();
    engine::Engine::Reset();
    engine::Audio::Close();
    return code;
}

int RunScreenshot(const Options& o, const std::string& scene) {
    OpenScene(scene);
    engine::Engine::run_for(o.time.value_or(0.0f));
    std::string error;
    if (!engine::RenderSceneToPNG(o.screenshot, engine::Screen::width(), engine::Screen::height(), &error)) {
        std::cerr << "slots: cannot write the screenshot " << o.screenshot << (error.empty() ? "" : ": " + error) << "\n";
        return Shutdown(1);
    }
    return Shutdown(0);
}

int RunAutomation(const std::string& scene, int answerFd) {
    Automation::Install();
    InstallMachineAutomation();
    InstallGambleAutomation();
    InstallMillAutomation();
    InstallGravesAutomation();
    InstallJourneyAutomation();
    InstallPrefsAutomation();
    InstallLobbyAutomation();
    InstallAdsAutomation();
    InstallStoreAutomation();
    InstallServicesAutomation();
    InstallLoginAutomation();
    OpenScene(scene);
    FdBuf buf(answerFd);
    std::ostream answers(&buf);
    StopAutomationOnSignals();
    const int code = Automation::Run(std::cin, answers, [] { return g_stop != 0; });
    return Shutdown(code);
}

// No window: the game runs on its own clock (or steps `--time` seconds as fast as it can).
int RunHeadless(const Options& o, const std::string& scene) {
    OpenScene(scene);
    if (o.time) {
        engine::Engine::run_for(*o.time);
        return Shutdown(0);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    auto last = Clock::now();
    while (!g_stop && !engine::Application::quitRequested()) {
        const auto next = last + std::chrono::duration<float>(FramePeriod());
        std::this_thread::sleep_until(next);
        const auto now = Clock::now();
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), kMaxFrameSeconds);
        last = now;
        engine::Engine::step(dt);
    }
    return Shutdown(0);
}

bool DisplayNamed() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // An explicit SDL video driver (offscreen, kmsdrm, ...) needs no display variable.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

int NoDisplay(const std::string& why) {
    std::cerr << "slots: no display available (" << why << ").\n"
              << "Use --headless, --screenshot FILE or --automation to run without a window.\n";
    return 2;
}

// Window pixels -> logical screen units, through the letterbox the renderer draws.
engine::Vec2 ToScreen(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
    int lw = 0, lh = 0;
    if (renderer) SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    if (lw > 0 && lh > 0) return {static_cast<float>(x), static_cast<float>(y)};  // SDL maps events already
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    if (ww <= 0 || wh <= 0) return {static_cast<float>(x), static_cast<float>(y)};
    const float scale = std::min(static_cast<float>(ww) / sw, static_cast<float>(wh) / sh);
    const float ox = (static_cast<float>(ww) - sw * scale) * 0.5f;
    const float oy = (static_cast<float>(wh) - sh * scale) * 0.5f;
    return {(static_cast<float>(x) - ox) / scale, (static_cast<float>(y) - oy) / scale};
}

int RunWindow(const std::string& scene) {
    if (!DisplayNamed()) return NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplay(SDL_GetError());

    // Half the logical size fits a desktop screen; the window can be resized at will.
    std::string error;
    auto renderer = engine::Renderer::CreateWindow("Slots", engine::Screen::width() / 2, engine::Screen::height() / 2, &error);
    if (!renderer) {
        SDL_Quit();
        return NoDisplay(error.empty() ? "the window could not be opened" : error);
    }
    engine::Audio::Open(true);
    engine::Application::SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    engine::SceneManager::SetUnloadHook([r = renderer.get()] { r->ClearCache(); });

    OpenScene(scene);
    // One frame a call: the desktop's loop calls it until the window closes, the browser's
    // main loop once per animation frame.
    struct Loop {
        std::unique_ptr<engine::Renderer> renderer;
        Clock::time_point last = Clock::now();
        bool shown = false;
    };
    auto loop = std::make_shared<Loop>();
    loop->renderer = std::move(renderer);
    auto frame = [loop] {
        engine::Renderer& r = *loop->renderer;
        SDL_Window* window = r.window();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine::Engine::SendPause(true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine::Engine::SendPause(false);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        engine::UIInput::PointerDown(ToScreen(window, r.sdlRenderer(), e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        engine::UIInput::PointerUp(ToScreen(window, r.sdlRenderer(), e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    engine::UIInput::PointerMove(ToScreen(window, r.sdlRenderer(), e.motion.x, e.motion.y));
                    break;
                case SDL_KEYDOWN:
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_SPACE) engine::UIInput::Key("space");
                    if (e.key.keysym.sym == SDLK_ESCAPE) engine::UIInput::Key("escape");
                    break;
                default:
                    break;
            }
        }
        if (engine::Application::quitRequested()) return false;
        const auto now = Clock::now();
        const float dt = std::min(std::chrono::duration<float>(now - loop->last).count(), kMaxFrameSeconds);
        loop->last = now;
        engine::Engine::step(dt);
        r.Render();
        r.Present();
        if (!loop->shown) {
            loop->shown = true;
            engine::Debug::Log("First frame shown");  // what start-up timing waits for
        }
        return true;
    };
    auto code = std::make_shared<int>(0);  // the browser ends the loop after this call has returned
    engine::RunFrameLoop(frame, FramePeriod, [loop, code] {
        *code = Shutdown(0);
        loop->renderer.reset();
        SDL_Quit();
    });
    return *code;
}

// The number culture is a stored setting: --culture changes it, every run applies it.
bool ApplyNumberCulture(const std::string& requested) {
    constexpr const char* kKey = "number_culture";
    if (!requested.empty()) {
        if (!CSNumberCulture::Find(requested)) {
            std::cerr << "slots: unknown number culture \"" << requested << "\"; known:";
            for (const CSNumberCulture& c : CSNumberCulture::All()) std::cerr << ' ' << c.name;
            std::cerr << "\n";
            return false;
        }
        engine::Prefs::SetString(kKey, requested);
    }
    const std::string name = engine::Prefs::GetString(kKey, "en-US");
    if (!CSNumberCulture::SetCurrent(name)) engine::Debug::LogWarning("Unknown number culture \"" + name + "\" in the settings; using en-US");
    return true;
}

}  // namespace

int RunApp(const Options& o) {
    // In automation mode stdout carries the answers alone: anything else that writes to it
    // (a library, a stray print) lands on stderr instead.
    int answerFd = -1;
    if (o.automation) {
        std::cout.flush();
        answerFd = ::dup(STDOUT_FILENO);
        if (answerFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            std::cerr << "slots: cannot set up the automation output\n";
            return 1;
        }
    }
    // The terminal gets warnings and errors; --verbose and the log file get every line.
    engine::Debug::SetTerminalLevel(o.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    if (!o.logFile.empty() && !engine::Debug::SetLogFile(o.logFile)) {
        std::cerr << "slots: cannot write the log file " << o.logFile << "\n";
        return 2;
    }
    if (!o.dataDir.empty()) engine::DataFolder::SetOverride(o.dataDir);
    // Two games on one folder would save over each other's record and journal: the second
    // one stops before it reads anything there.
    std::string lockError;
    switch (engine::DataFolder::Lock(&lockError)) {
        case engine::DataFolder::LockStatus::Locked:
            break;
        case engine::DataFolder::LockStatus::Busy: {
            const std::string message = "the game is already running with the data folder " + engine::DataFolder::Path().string();
            std::cerr << "slots: " << message << "\n";
            const bool window = !o.automation && !o.headless && o.screenshot.empty() && DisplayNamed();
            if (window) engine::ShowStartupError("Slots", "T" + message.substr(1) + ".");  // "The game is ..."
            return kDataFolderInUse;
        }
        case engine::DataFolder::LockStatus::Unavailable:
            engine::Debug::LogWarning("cannot lock the data folder " + engine::DataFolder::Path().string() + " (" +
                                      lockError + "); running without the lock");
            break;
    }
    if (o.seed) engine::Random::Seed(*o.seed);
    if (!ApplyNumberCulture(o.culture)) return 2;
    const DataSearch data = FindDataPaths(o.assetsDir, o.soundsDir, ThisProcessPlaces());
    if (!data.error.empty()) {
        std::cerr << "slots: " << data.error;
        return kBadGameData;
    }
    engine::Assets::SetRoot(data.paths.assets.string());
    engine::AudioClips::SetFolder(data.paths.sounds);
    engine::Screen::SetSize(o.width, o.height);
    // Without a window nothing can open a link: it is logged and counts as opened.
    engine::Application::SetUrlOpener([](const std::string& url) {
        engine::Debug::Log("Open URL: " + url);
        return true;
    });

    RegisterScenes();
    const std::string scene = o.scene.empty() ? DefaultScene() : o.scene;
    if (!engine::SceneManager::IsRegistered(scene)) {
        std::cerr << "slots: no scene named \"" << scene << "\"\n";
        return 2;
    }
    SetAdsForAutomation(o.automation);
    SetUpServices(o);
    // A timed reward refused for the device clock, "Restore purchases" and a sign-in say what
    // happened in the game's notice card.
    CSTimerManager::tellPlayer = [](const std::string& text) { AdNetworks::AdsMessage::Show(text); };
    CSIAPManager::tellPlayer = [](const std::string& text) { AdNetworks::AdsMessage::Show(text); };
    KvFacebookLoginButton::tellPlayer = [](const std::string& text) { AdNetworks::AdsMessage::Show(text); };
    if (o.fps) {
        engine::Object* overlay = engine::Object::Create("FPSDisplay");
        overlay->AddComponent<CSFPSDisplay>();
        engine::DontDestroyOnLoad(overlay);
    }

    // Game data that cannot be used (a refused machine.json, a missing assets folder) ends the
    // run with its message instead of an abort.
    try {
        if (o.automation) return RunAutomation(scene, answerFd);
        if (!o.screenshot.empty()) return RunScreenshot(o, scene);
        if (o.headless) return RunHeadless(o, scene);
        return RunWindow(scene);
    } catch (const std::exception& e) {
        std::cerr << "slots: cannot go on: " << e.what() << "\n";
        return Shutdown(kBadGameData);
    }
}

}  // namespace app

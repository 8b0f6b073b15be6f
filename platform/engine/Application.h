#pragma once
#include <functional>
#include <string>

namespace engine {

// Size of the drawing surface in pixels and its density; set by the window or the test.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height) { width_ = width; height_ = height; }
    static void SetDpi(float dpi) { dpi_ = dpi; }

    // Pixel bands along the bottom and top edges kept clear for something drawn over the game
    // (an ad banner). Root canvases that keep clear of them lay out in the rest of the screen.
    static float reservedBottom() { return reservedBottom_; }
    static float reservedTop() { return reservedTop_; }
    static void SetReserved(float bottom, float top) {
        reservedBottom_ = bottom > 0.0f ? bottom : 0.0f;
        reservedTop_ = top > 0.0f ? top : 0.0f;
    }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline float dpi_ = 160.0f;
    static inline float reservedBottom_ = 0.0f;
    static inline float reservedTop_ = 0.0f;
};

// Facts about the running app and the few things it can ask of the platform.
class Application {
public:
    static const std::string& identifier() { return identifier_; }
    static const std::string& version() { return version_; }
    static const std::string& deviceModel() { return deviceModel_; }
    static void SetDeviceModel(std::string model) { deviceModel_ = std::move(model); }

    // Opens a link with the desktop's handler (no shell involved); the app installs the
    // opener, tests install a recorder. Returns false when no opener is installed.
    static bool OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    // Asks the app to end after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ClearQuit() { quitRequested_ = false; }

private:
    static inline std::string identifier_ = "com.studio.slots";
    static inline std::string version_ = "1.0.0";
    static inline std::string deviceModel_ = "Desktop";
    static inline bool quitRequested_ = false;
};

}  // namespace engine

#include <SDL.h>

#include "platform/render/Renderer.h"
#include "platform/render/RendererImpl.h"

namespace engine {

void ShowStartupError(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

namespace render_detail {

// A window's output is swapped away each frame: the finished frame lives in a layer texture.
bool OutputKeepsFrame(SDL_Renderer* /*renderer*/) { return false; }

}  // namespace render_detail
}  // namespace engine

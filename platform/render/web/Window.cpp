#include <emscripten.h>

#include "platform/render/Renderer.h"
#include "platform/render/RendererImpl.h"

namespace engine {

// The page shows its own message when the game stops (it reads the exit code and the game's
// last words); a browser alert on top would only say it twice.
void ShowStartupError(const std::string& /*title*/, const std::string& /*text*/) {}

namespace render_detail {

// The page asks for a WebGL canvas that keeps its pixels between frames (preserveDrawingBuffer):
// the canvas then holds the last frame, and the next one is drawn into it where it changed,
// with no full-screen copy of a layer. Asked of the context itself, so that a context made
// otherwise still gets whole frames through the layer.
bool OutputKeepsFrame(SDL_Renderer* /*renderer*/) {
    return EM_ASM_INT({
        var attrs = typeof GLctx !== 'undefined' && GLctx ? GLctx.getContextAttributes() : null;
        return attrs && attrs.preserveDrawingBuffer ? 1 : 0;
    }) != 0;
}

}  // namespace render_detail
}  // namespace engine

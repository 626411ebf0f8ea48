#include "engine/render/register.h"

#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace Kelvane::Engine {

void registerRenderClasses() {
    Camera::staticClass();
    Renderer::staticClass();
}

}  // namespace Kelvane::Engine

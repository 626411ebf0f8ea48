#pragma once
// The check of a scene or template file's text: every string that holds
// invalid UTF-8 (an object name, a tag, a shown text, an asset path) is a
// warning with its line, object and field, since reports and dumps write
// each invalid byte as U+FFFD.
#include "engine/scene/json_document.h"
#include "engine/scene/scene_error.h"

namespace Kelvane::Engine {

void checkTextEncoding(const JsonDocument& doc, SceneErrors& warnings);

}  // namespace Kelvane::Engine

#pragma once
// Writes object trees (a scene built in code, say) in the scene format, so
// loading the result gives the same objects, placements and fields.
// References inside the trees are written as paths, or as "#id" where a path
// would be ambiguous; references to templates as {"template": "Name"}.
// Fields equal to their class's defaults are left out.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/json_document.h"

namespace Kelvane::Engine {

class GameObject;

// The template name of a template's root object; empty for other objects.
using TemplateNamer = std::function<std::string(const GameObject&)>;

// `file` only names the destination in errors. A reference to an object that
// is neither in the trees nor a template is written as null and reported.
OrderedJson writeScene(const std::vector<const GameObject*>& roots, const TemplateNamer& templateName,
                       SceneErrors& errors, const std::string& file = "scene");

// The JSON text of a document, indented, invalid UTF-8 replaced.
std::string toText(const OrderedJson& document);

}  // namespace Kelvane::Engine

/*
 * Turns a component's described fields into ordered scene JSON, the counterpart of the field
 * reader. writeComponent goes through the fields and can leave out those equal to a freshly made
 * component's; write() converts one value by kind and calls itself for records and arrays. Object
 * references become whatever the namer supplies, and assets become their path. A problem is
 * recorded but does not stop the writing, so the caller must look at the errors before using the
 * result.
 */
#include "engine/scene/field_writer.h"

#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_value_io.h"

namespace Kelvane::Engine {

namespace {
// Stands in when the defaults are written for comparison: a reference there becomes null without
// raising an error.
class NoNames final : public ReferenceNamer {
public:
    OrderedJson name(const GameObject&, std::string&) override { return nullptr; }
};
}  // namespace

OrderedJson FieldWriter::writeComponent(const Component& component, bool onlyChanged, SceneErrors& errors,
                                        const std::string& file) {
    const ClassInfo& cls = component.classInfo();
    // A class without `create` has nothing to compare with, so all its fields are written even
    // when only changes were asked for.
    std::unique_ptr<Component> defaults = onlyChanged && cls.create ? cls.create() : nullptr;
    NoNames noNames;
    FieldWriter defaultWriter(noNames);
    OrderedJson out = OrderedJson::object();
    for (const FieldInfo* f : cls.allFields()) {
        // Shared by everything nested in the field, so a record with two bad numbers gives one
        // error, not two.
        std::string error;
        OrderedJson value = write(f->address(&component), *f->type, error);
        if (!error.empty()) errors.push_back({file, 0, component.gameObject().path(), cls.name + "." + f->name, error});
        if (defaults) {
            std::string ignored;
            if (defaultWriter.write(f->address(defaults.get()), *f->type, ignored) == value) continue;
        }
        out[f->name] = std::move(value);
    }
    return out;
}

OrderedJson FieldWriter::write(const void* address, const FieldType& type, std::string& error) {
    switch (type.kind) {
        case FieldKind::Bool:
            return *static_cast<const bool*>(address);
        case FieldKind::Int:
            return *static_cast<const int*>(address);
        case FieldKind::Float: {
            float v = *static_cast<const float*>(address);
            // Only notes the problem; a value is still returned, so the rest of the component gets
            // written.
            if (!std::isfinite(v)) error = "the value is not a finite number, which a scene file cannot hold";
            return SceneJson::write(v);
        }
        case FieldKind::String:
            return *static_cast<const std::string*>(address);
        case FieldKind::Vec2:
            return SceneJson::write(*static_cast<const Vec2*>(address));
        case FieldKind::Vec3:
            return SceneJson::write(*static_cast<const Vec3*>(address));
        case FieldKind::Color:
            return SceneJson::write(*static_cast<const Color*>(address));
        case FieldKind::Rotation:
            return SceneJson::writeEuler(*static_cast<const Quat*>(address));
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: {
            const GameObject* target = type.refGet(address);
            return target ? namer_.name(*target, error) : OrderedJson(nullptr);
        }
        case FieldKind::Asset: {
            std::shared_ptr<Asset> asset = type.assetGet(address);
            return asset ? OrderedJson(asset->path) : OrderedJson(nullptr);
        }
        case FieldKind::Record: {
            OrderedJson out = OrderedJson::object();
            // Members are written whether changed or not, because the comparison with defaults
            // covers whole fields: changing one member of a record writes the full record.
            for (const FieldInfo& f : type.record()->fields) out[f.name] = write(f.address(address), *f.type, error);
            return out;
        }
        case FieldKind::Array: {
            OrderedJson out = OrderedJson::array();
            // arrayAt takes a non-const pointer; the elements are only read here.
            void* array = const_cast<void*>(address);
            for (std::size_t i = 0, n = type.arraySize(address); i < n; ++i)
                out.push_back(write(type.arrayAt(array, i), *type.element, error));
            return out;
        }
        case FieldKind::EventList: {
            OrderedJson out = OrderedJson::array();
            for (const EventCall& call : static_cast<const EventList*>(address)->calls) {
                OrderedJson c = OrderedJson::object();
                const GameObject* target = call.target.get();
                c["target"] = target ? namer_.name(*target, error) : OrderedJson(nullptr);
                c["operation"] = call.operation;
                const EventArgument& a = call.argument;
                switch (a.kind) {
                    case EventArgument::Kind::None:
                        // No "argument" key is written, which the reader takes as a call without
                        // one.
                        break;
                    case EventArgument::Kind::Int:
                        c["argument"] = a.i;
                        break;
                    case EventArgument::Kind::Float:
                        c["argument"] = SceneJson::write(a.f);
                        break;
                    case EventArgument::Kind::Bool:
                        c["argument"] = a.b;
                        break;
                    case EventArgument::Kind::String:
                        c["argument"] = a.s;
                        break;
                    case EventArgument::Kind::Object: {
                        const GameObject* o = a.object.get();
                        // A lost or unset object is still written as {"object": null}, so that
                        // reading it back gives the kind Object and not a missing argument.
                        c["argument"] = OrderedJson{{"object", o ? namer_.name(*o, error) : OrderedJson(nullptr)}};
                        break;
                    }
                }
                out.push_back(std::move(c));
            }
            return out;
        }
    }
    // Reached only if `kind` holds a value with no case above.
    return nullptr;
}

}  // namespace Kelvane::Engine

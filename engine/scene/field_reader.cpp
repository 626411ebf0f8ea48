/*
 * Walks scene JSON and a class's field descriptions side by side and stores each value at the
 * address its description gives. readComponent matches keys to fields, readField adds the range
 * check, and read switches on the kind; records and arrays lead back into these, so nesting is
 * handled by recursion. References go through the resolver and assets through the registry.
 * Problems are appended to the shared error list rather than returned, so a caller learns of
 * failure by looking at that list.
 */
#include "engine/scene/field_reader.h"

#include <algorithm>
#include <sstream>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/math.h"
#include "engine/scene/scene_value_io.h"

namespace Kelvane::Engine {

namespace {
// Tested before the depth is raised, so 32 levels are read and a 33rd is refused. Records and
// arrays share the one count, which bounds the recursion that a deeply nested file could cause.
constexpr int kMaxDepth = 32;  // records and arrays nested in one field

const char* kReferenceForms = "an object path, \"#id\", {\"template\": \"Name\"} or null";

// Whether a handler taking `parameter` accepts an authored argument, by the
// conversions message delivery makes (see detail::convertArg).
bool accepts(std::string_view parameter, EventArgument::Kind argument) {
    using K = EventArgument::Kind;
    // A handler without a parameter takes whatever is authored. In the other direction, an absent
    // argument (None) suits only "nothing", "object" and "component" handlers; for an integer or
    // string handler it is refused.
    if (parameter == "nothing") return true;
    if (parameter == "integer") return argument == K::Int || argument == K::Float || argument == K::Bool;
    if (parameter == "float") return argument == K::Float || argument == K::Int;
    if (parameter == "bool") return argument == K::Bool || argument == K::Int;
    if (parameter == "string") return argument == K::String;
    if (parameter == "object" || parameter == "component") return argument == K::Object || argument == K::None;
    return false;  // records cannot be authored
}

const char* describeArgument(EventArgument::Kind k) {
    switch (k) {
        case EventArgument::Kind::None:
            return "no argument";
        case EventArgument::Kind::Int:
            return "an integer";
        case EventArgument::Kind::Float:
            return "a number";
        case EventArgument::Kind::Bool:
            return "a bool";
        case EventArgument::Kind::String:
            return "a string";
        case EventArgument::Kind::Object:
            return "an object";
    }
    return "?";
}
}  // namespace

// Builds the text from the outermost link inwards: "KLVWeapon", then ".areas", then "[2]", then
// ".bonus". An empty name marks an array element, which is why an index follows its parent without
// a dot.
std::string FieldPath::str() const {
    std::string head = parent ? parent->str() : std::string();
    if (name.empty()) return head + "[" + std::to_string(index) + "]";
    return head.empty() ? std::string(name) : head + "." + std::string(name);
}

// The object path is empty until readComponent has set `object_`, as when read() is called
// directly. The path is turned into text here because its links live on the callers' stack and are
// gone once they return.
void FieldReader::report(const JsonValue& at, const FieldPath& path, std::string message) {
    errors_.push_back(doc_.errorAt(&at, object_ ? object_->path() : std::string(), path.str(), std::move(message)));
}

// Sets `object_` before anything else, since every report below names it. An unknown key is
// reported and skipped, and the fields after it are still read.
void FieldReader::readComponent(Component& component, const JsonValue& fields) {
    object_ = &component.gameObject();
    const ClassInfo& cls = component.classInfo();
    FieldPath top{nullptr, cls.name};
    if (!fields.isObject()) {
        report(fields, top, "expected an object of field values, got " + preview(fields));
        return;
    }
    for (const JsonMember& it : fields.members()) {
        FieldPath path{&top, it.key()};
        const FieldInfo* field = cls.field(it.key());
        if (!field) {
            report(it.value(), path, "unknown field \"" + std::string(it.key()) + "\" of " + cls.name);
            continue;
        }
        readField(&component, *field, it.value(), path);
    }
}

// The scalar readers hand back a flag and a reason, which are reported once after the switch. The
// reference, asset, record, array and event branches report for themselves and leave `ok` true, so
// a problem is not listed twice. The casts trust `type.kind` to match what is really stored at
// `address`; a new kind needs its own case here.
void FieldReader::read(void* address, const FieldType& type, const JsonValue& value, const FieldPath& path) {
    std::string error;
    bool ok = true;
    switch (type.kind) {
        case FieldKind::Bool:
            ok = SceneJson::readBool(value, *static_cast<bool*>(address), error);
            break;
        case FieldKind::Int:
            ok = SceneJson::readInt(value, *static_cast<int*>(address), error);
            break;
        case FieldKind::Float:
            ok = SceneJson::readFloat(value, *static_cast<float*>(address), error);
            break;
        case FieldKind::String:
            ok = SceneJson::readString(value, *static_cast<std::string*>(address), error);
            break;
        case FieldKind::Vec2:
            ok = SceneJson::readVec2(value, *static_cast<Vec2*>(address), error);
            break;
        case FieldKind::Vec3:
            ok = SceneJson::readVec3(value, *static_cast<Vec3*>(address), error);
            break;
        case FieldKind::Color:
            ok = SceneJson::readColor(value, *static_cast<Color*>(address), error);
            break;
        // Authored as Euler angles but stored as a quaternion, so the JSON shape differs from the
        // member's type.
        case FieldKind::Rotation:
            ok = SceneJson::readEuler(value, *static_cast<Quat*>(address), error);
            break;
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            readReference(address, type, value, path);
            break;
        case FieldKind::Asset:
            readAsset(address, type, value, path);
            break;
        case FieldKind::Record:
            readRecord(address, *type.record(), value, path);
            break;
        case FieldKind::Array:
            readArray(address, type, value, path);
            break;
        case FieldKind::EventList:
            readEvents(address, value, path);
            break;
    }
    if (!ok) report(value, path, error);
}

void FieldReader::readField(void* owner, const FieldInfo& field, const JsonValue& value, const FieldPath& path) {
    void* address = field.address(owner);
    // On an array, the range limits the number of entries and not their values, so it must be
    // tested before reading.
    if (field.range && field.type->kind == FieldKind::Array) {
        readCountedArray(address, field, value, path);
        return;
    }
    // read() returns nothing, so a grown error list is the sign that it failed. The range check is
    // then skipped: the member may hold something the author never wrote, and a second message
    // about it would mislead.
    std::size_t before = errors_.size();
    read(address, *field.type, value, path);
    if (!field.range || errors_.size() != before) return;
    const FieldRange& r = *field.range;
    // A kind other than Int is read as a float here, so a range belongs only on Int, Float and
    // Array fields. Both bounds are allowed values: with a range of 0 to 10, an authored 10
    // passes, while 12 is reported and stored as 10.
    double v =
        field.type->kind == FieldKind::Int ? *static_cast<const int*>(address) : *static_cast<const float*>(address);
    if (v >= r.min && v <= r.max) return;
    std::ostringstream s;
    s << "must be from " << r.min << " to " << r.max << " (" << r.reason << "), not " << preview(value);
    report(value, path, s.str());
    // The value stays in range even where the load goes on to collect more errors.
    double kept = std::clamp(v, r.min, r.max);
    if (field.type->kind == FieldKind::Int)
        *static_cast<int*>(address) = static_cast<int>(kept);
    else
        *static_cast<float*>(address) = static_cast<float>(kept);
}

// Refused before a single entry is made when there are too many.
void FieldReader::readCountedArray(void* address, const FieldInfo& field, const JsonValue& value,
                                   const FieldPath& path) {
    const FieldRange& r = *field.range;
    const auto entries = static_cast<double>(value.size());
    // A value that is not an array falls through to read(), where readArray gives the message
    // about the wrong type. When the count is refused, the member keeps the contents it had.
    if (value.isArray() && (entries < r.min || entries > r.max)) {
        std::ostringstream s;
        s << "must hold from " << r.min << " to " << r.max << " entries (" << r.reason << "), not " << value.size();
        report(value, path, s.str());
        return;
    }
    read(address, *field.type, value, path);
}

// `address` is the start of the record, from which each field finds its own member. Members the
// JSON does not name are left untouched, and nested ranges are still enforced because the members
// go through readField.
void FieldReader::readRecord(void* address, const RecordInfo& record, const JsonValue& value, const FieldPath& path) {
    if (!value.isObject()) {
        report(value, path, "expected a record (an object of field values), got " + preview(value));
        return;
    }
    // Returns before the count is raised. The loop below has no early return either, so each
    // increment is matched by the decrement at the end; keep it so, or later fields would be
    // refused as too deep.
    if (depth_ >= kMaxDepth) {
        report(value, path, "records and arrays nested too deeply");
        return;
    }
    ++depth_;
    for (const JsonMember& it : value.members()) {
        FieldPath member{&path, it.key()};
        const FieldInfo* field = record.field(it.key());
        if (!field) {
            std::string what = record.name.empty() ? std::string("the record") : record.name;
            report(it.value(), member, "unknown field \"" + std::string(it.key()) + "\" of " + what);
            continue;
        }
        readField(address, *field, it.value(), member);
    }
    --depth_;
}

void FieldReader::readArray(void* address, const FieldType& type, const JsonValue& value, const FieldPath& path) {
    if (!value.isArray()) {
        report(value, path,
               std::string("expected an array of ") + toString(type.element->kind) + " values, got " + preview(value));
        return;
    }
    if (depth_ >= kMaxDepth) {
        report(value, path, "records and arrays nested too deeply");
        return;
    }
    ++depth_;
    // Sized once before any element is read, so the addresses from arrayAt are not disturbed by
    // growth during the loop. An element that fails keeps its slot, which keeps later elements at
    // their authored index.
    type.arrayResize(address, value.size());
    std::size_t i = 0;
    for (const JsonValue& item : value) {
        FieldPath element{&path, {}, i};
        // Elements go to read() and not readField, since an element has a type but no FieldInfo,
        // and so no range of its own.
        read(type.arrayAt(address, i), *type.element, item, element);
        ++i;
    }
    --depth_;
}

// Null clears the reference. A reference that cannot be resolved is reported and the member is
// left as it was.
void FieldReader::readReference(void* address, const FieldType& type, const JsonValue& value, const FieldPath& path) {
    if (value.isNull()) {
        type.refSet(address, nullptr);
        return;
    }
    std::string error;
    GameObject* target = references_.resolve(value, error);
    if (!target) {
        report(value, path, error);
        return;
    }
    // Finding the object is not enough: a reference to a component also needs the object to have
    // one of that class, and refSet returns false when it does not.
    if (!type.refSet(address, target)) {
        report(value, path, "object \"" + target->path() + "\" has no " + type.componentClass()->name + " component");
    }
}

void FieldReader::readAsset(void* address, const FieldType& type, const JsonValue& value, const FieldPath& path) {
    if (value.isNull()) {
        type.assetSet(address, nullptr);
        return;
    }
    if (!value.isString()) {
        report(value, path,
               std::string("expected the path of a ") + type.assetType + " asset under the content folder, got " +
                   preview(value));
        return;
    }
    std::string error;
    std::shared_ptr<Asset> asset = assets_.load(type.assetType, value.asString(), error);
    if (!asset) {
        report(value, path, error);
        return;
    }
    // A second check after loading: the asset loaded, but the member may still refuse it as the
    // wrong type.
    if (!type.assetSet(address, asset))
        report(value, path, "asset \"" + asset->path + "\" is not a " + type.assetType + " asset");
}

void FieldReader::readEvents(void* address, const JsonValue& value, const FieldPath& path) {
    auto& list = *static_cast<EventList*>(address);
    if (!value.isArray()) {
        report(value, path,
               "expected an array of calls {\"target\", \"operation\", \"argument\"}, got " + preview(value));
        return;
    }
    // The authored list replaces the old calls and does not add to them. This comes after the
    // array check, so a value of the wrong shape leaves the existing calls alone.
    list.calls.clear();
    std::size_t index = 0;
    for (const JsonValue& entry : value) {
        // Counts skipped entries too, so the index in a message is the one in the file even when
        // `list.calls` has become shorter.
        FieldPath at{&path, {}, index++};
        if (!entry.isObject()) {
            report(entry, at, "expected a call {\"target\", \"operation\", \"argument\"}, got " + preview(entry));
            continue;
        }
        EventCall call;
        // Collects failures without stopping, so one entry can yield several messages. It only
        // decides whether checkCall runs; an entry with errors is still added to the list.
        bool ok = true;
        for (const JsonMember& it : entry.members())
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument") {
                report(it.value(), at,
                       "unknown key \"" + std::string(it.key()) + "\" in a call (target, operation, argument)");
                ok = false;
            }

        // Leaving the target out is an error, but an explicit null is accepted and gives a call
        // with no target, whose operation is then not checked.
        const JsonValue* target = entry.find("target");
        if (!target) {
            report(entry, at, "a call needs a \"target\" (" + std::string(kReferenceForms) + ")");
            ok = false;
        } else if (!target->isNull()) {
            std::string error;
            GameObject* o = references_.resolve(*target, error);
            if (!o) {
                report(*target, at, error);
                ok = false;
            }
            call.target.reset(o);
        }

        const JsonValue* operation = entry.find("operation");
        if (!operation || !operation->isString() || operation->asString().empty()) {
            // With no "operation" key there is no value to point at, so the message is placed at
            // the whole entry.
            report(!operation ? entry : *operation, at,
                   "a call needs an \"operation\": the name of an operation of the target");
            ok = false;
        } else {
            call.operation = operation->asString();
        }

        EventArgument& arg = call.argument;
        const JsonValue* argument = entry.find("argument");
        if (argument && !argument->isNull()) {
            std::string error;
            const JsonValue& a = *argument;
            if (a.isBool()) {
                arg.kind = EventArgument::Kind::Bool;
                arg.b = a.asBool();
            } else if (a.isInteger()) {
                arg.kind = EventArgument::Kind::Int;
                // The read stands before `&& ok` so that it runs even after an earlier failure,
                // and its own problem is reported as well.
                ok = SceneJson::readInt(a, arg.i, error) && ok;
            } else if (a.isFloat()) {
                arg.kind = EventArgument::Kind::Float;
                ok = SceneJson::readFloat(a, arg.f, error) && ok;
            } else if (a.isString()) {
                arg.kind = EventArgument::Kind::String;
                arg.s = a.asString();
            } else if (a.isObject() && a.size() == 1 && a.find("object")) {
                // Exactly one key is required, so an object with further keys beside "object"
                // falls to the error below.
                arg.kind = EventArgument::Kind::Object;
                const JsonValue& ref = *a.find("object");
                // {"object": null} keeps the kind Object with nothing in it, whereas a plain null
                // argument is treated like a missing one.
                if (!ref.isNull()) {
                    GameObject* o = references_.resolve(ref, error);
                    if (!o) ok = false;
                    arg.object.reset(o);
                }
            } else {
                error =
                    "expected an argument (a bool, an integer, a number, a string or {\"object\": reference}), got " +
                    preview(a);
            }
            if (!error.empty()) {
                report(a, at, "argument: " + error);
                ok = false;
            }
        }
        // Checked only for a clean entry with a target; otherwise the mistakes already reported
        // would cause misleading follow-on messages.
        if (ok && call.target) checkCall(*call.target, call.operation, arg.kind, entry, at);
        list.calls.push_back(std::move(call));
    }
}

// One component that accepts the argument is enough. With a string argument, a component whose
// handler takes an integer is passed over if another takes a string. Only when none accepts is
// there a message: it names the last component that refused, or says that no component has the
// operation.
void FieldReader::checkCall(GameObject& target, const std::string& operation, EventArgument::Kind argument,
                            const JsonValue& at, const FieldPath& path) {
    Name op(operation);
    const HandlerInfo* refused = nullptr;
    const Component* refusing = nullptr;
    for (const auto& c : target.components()) {
        const HandlerInfo* h = c->classInfo().findHandler(op);
        if (!h) continue;
        if (accepts(h->parameter, argument)) return;
        refused = h;
        refusing = c.get();
    }
    if (refused) {
        report(at, path,
               "operation \"" + operation + "\" of " + refusing->classInfo().name + " takes an argument of type " +
                   refused->parameter + ", not " + describeArgument(argument));
    } else {
        report(at, path, "no component of \"" + target.path() + "\" has an operation \"" + operation + "\"");
    }
}

}  // namespace Kelvane::Engine

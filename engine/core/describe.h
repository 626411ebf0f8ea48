/*
 * Turns a class's static describe() into tables of plain function pointers that work on untyped
 * addresses. TypeOf maps a C++ field type to its FieldType, the templates in detail wrap a method
 * as a HandlerInfo that converts its argument, and the builders append both to a RecordInfo or
 * ClassInfo. describeClass drives this for a component: it fetches the base's description first,
 * runs describe(), adds the inherited handlers and registers the result. The descriptions are
 * function-local statics made on first use, so pointers to them stay good while the program runs.
 */
#pragma once
// Writing a class description once:
//
//   class KLVWeapon : public Component {
//       KLV_COMPONENT(KLVWeapon, Component)
//   public:
//       int ammoCount = 10;            // the member initialiser is the default
//       void Reload();
//       static void describe(ClassBuilder<KLVWeapon>& c) {
//           c.field<&KLVWeapon::ammoCount>("ammoCount");
//           c.handler<&KLVWeapon::Reload>("Reload");
//       }
//   };
//   KLV_DEFINE_COMPONENT(KLVWeapon)   // in the .cpp
//
// Plain records describe themselves the same way with RecordBuilder.
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/class_info.h"
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace Kelvane::Engine {

template <class T>
struct RecordBuilder;

// A type is a record when its describe() accepts a RecordBuilder. A component's describe() takes a
// ClassBuilder, which a RecordBuilder does not convert to, so a component held by value is not
// mistaken for a record.
template <class T>
concept DescribedRecord = requires(RecordBuilder<T>& b) {
    T::describe(b);
};

template <class T>
const RecordInfo& recordInfo();

// ---- field types -----------------------------------------------------------

template <class T, class = void>
struct TypeOf;  // left undefined: a field of an unsupported type fails to compile

template <FieldKind K>
struct ValueType {
    // One shared FieldType per kind. FieldInfo stores its address, so it has to be a static and
    // not a temporary.
    static const FieldType& get() {
        static const FieldType t{K};
        return t;
    }
};
template <>
struct TypeOf<bool> : ValueType<FieldKind::Bool> {};
template <>
struct TypeOf<int> : ValueType<FieldKind::Int> {};
template <>
struct TypeOf<float> : ValueType<FieldKind::Float> {};
template <>
struct TypeOf<std::string> : ValueType<FieldKind::String> {};
template <>
struct TypeOf<Vec2> : ValueType<FieldKind::Vec2> {};
template <>
struct TypeOf<Vec3> : ValueType<FieldKind::Vec3> {};
template <>
struct TypeOf<Color> : ValueType<FieldKind::Color> {};
template <>
struct TypeOf<Quat> : ValueType<FieldKind::Rotation> {};
template <>
struct TypeOf<EventList> : ValueType<FieldKind::EventList> {};

template <>
struct TypeOf<Ref<GameObject>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::ObjectRef};
            f.refGet = [](const void* p) { return static_cast<const Ref<GameObject>*>(p)->get(); };
            f.refSet = [](void* p, GameObject* o) {
                static_cast<Ref<GameObject>*>(p)->reset(o);
                return true;
            };
            return f;
        }();
        return t;
    }
};

template <>
struct TypeOf<Ref<Transform>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::TransformRef};
            // The field holds a Transform but is read and set through its object, so callers can
            // treat it like an object reference. An empty reference reads as null.
            f.refGet = [](const void* p) -> GameObject* {
                Transform* target = static_cast<const Ref<Transform>*>(p)->get();
                return target ? &target->gameObject() : nullptr;
            };
            f.refSet = [](void* p, GameObject* o) {
                static_cast<Ref<Transform>*>(p)->reset(o ? &o->transform() : nullptr);
                return true;
            };
            return f;
        }();
        return t;
    }
};

template <class C>
struct TypeOf<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::ComponentRef};
            // Kept as a function and not called here: this runs inside describe(), and two classes
            // that refer to each other, or one that refers to itself, would otherwise enter a
            // static that is still being initialised.
            f.componentClass = [] { return &C::staticClass(); };
            f.refGet = [](const void* p) -> GameObject* {
                C* c = static_cast<const Ref<C>*>(p)->get();
                return c ? &c->gameObject() : nullptr;
            };
            // Null clears the field and answers true. An object without a C also clears it but
            // answers false, so the old reference is gone after a failure as well.
            f.refSet = [](void* p, GameObject* o) {
                C* c = o ? o->getComponent<C>() : nullptr;
                static_cast<Ref<C>*>(p)->reset(c);
                return o == nullptr || c != nullptr;
            };
            f.componentGet = [](const void* p) -> Component* { return static_cast<const Ref<C>*>(p)->get(); };
            // Takes exactly the component given, where refSet looks one up on the object. A
            // component of another class clears the field and answers false.
            f.componentSet = [](void* p, Component* target) {
                C* c = componentAs<C>(target);
                static_cast<Ref<C>*>(p)->reset(c);
                return target == nullptr || c != nullptr;
            };
            return f;
        }();
        return t;
    }
};

template <class A>
struct TypeOf<AssetRef<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::Asset};
            f.assetType = A::kAssetType;
            f.assetGet = [](const void* p) -> std::shared_ptr<Asset> { return *static_cast<const AssetRef<A>*>(p); };
            // An asset of the wrong type casts to null: the field is emptied and the answer is
            // false. A null asset empties it too but counts as success.
            f.assetSet = [](void* p, const std::shared_ptr<Asset>& a) {
                auto typed = std::dynamic_pointer_cast<A>(a);
                *static_cast<AssetRef<A>*>(p) = typed;
                return a == nullptr || typed != nullptr;
            };
            return f;
        }();
        return t;
    }
};

template <class E>
struct TypeOf<std::vector<E>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::Array};
            // The element's type is resolved at once, so nested arrays work: a vector of vectors
            // of int gives Array, Array, Int.
            f.element = &TypeOf<E>::get();
            f.arraySize = [](const void* p) { return static_cast<const std::vector<E>*>(p)->size(); };
            // Growing may move the elements, so an address obtained from arrayAt must be fetched
            // again after a resize.
            f.arrayResize = [](void* p, std::size_t n) { static_cast<std::vector<E>*>(p)->resize(n); };
            // The index is not checked and must be below arraySize. The address of a real element
            // is needed, so std::vector<bool>, which packs its bits, does not compile as a field.
            f.arrayAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<std::vector<E>*>(p))[i]; };
            return f;
        }();
        return t;
    }
};

template <class R>
struct TypeOf<R, std::enable_if_t<DescribedRecord<R>>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::Record};
            // Looked up only when asked for, so a record holding an array of its own type does not
            // re-enter recordInfo while that is still building.
            f.record = [] { return &recordInfo<R>(); };
            return f;
        }();
        return t;
    }
};

// ---- builders ----------------------------------------------------------------

namespace detail {
template <auto Member>
struct MemberTraits;
template <class C, class M, M C::*Member>
struct MemberTraits<Member> {
    using Owner = C;
    using Type = M;
};

// Chooses the conversion from the parameter type at compile time, then checks the argument's kind
// at run time. False means the handler must not be called, whatever `out` holds. The order of the
// branches matters: object and component pointers have to be caught before the general pointer
// branch, which treats what is left as a record.
template <class P>
bool convertArg(const MessageArg& a, P& out) {
    using K = MessageArg::Kind;
    if constexpr (std::is_same_v<P, int>) {
        // A float becomes the nearest whole number, exact halves to even.
        if (a.kind == K::Int) {
            out = a.num.i;
            return true;
        }
        if (a.kind == K::Float) {
            // 2.5 gives 2 and 3.5 gives 4.
            out = Math::roundToEven(a.num.f);
            return true;
        }
        if (a.kind == K::Bool) {
            out = a.num.b ? 1 : 0;
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<P, float>) {
        if (a.kind == K::Float) {
            out = a.num.f;
            return true;
        }
        if (a.kind == K::Int) {
            out = static_cast<float>(a.num.i);
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<P, bool>) {
        if (a.kind == K::Bool) {
            out = a.num.b;
            return true;
        }
        if (a.kind == K::Int) {
            out = a.num.i != 0;
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<P, std::string_view> || std::is_same_v<P, std::string>) {
        if (a.kind != K::String) return false;
        out = P(a.string());
        return true;
    } else if constexpr (std::is_same_v<P, GameObject*>) {
        if (a.kind == K::None) {
            out = nullptr;
            return true;
        }
        if (a.kind == K::Object) {
            out = static_cast<GameObject*>(const_cast<void*>(a.ptr));
            return true;
        }
        // A component stands for the object it is on.
        if (a.kind == K::Component) {
            auto* c = static_cast<Component*>(const_cast<void*>(a.ptr));
            out = c ? &c->gameObject() : nullptr;
            return true;
        }
        return false;
    } else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<Component, std::remove_pointer_t<P>>) {
        using C = std::remove_pointer_t<P>;
        if (a.kind == K::None) {
            out = nullptr;
            return true;
        }
        if (a.kind == K::Component) {
            out = componentAs<C>(static_cast<Component*>(const_cast<void*>(a.ptr)));
            // Null out has two meanings: a null argument is passed on as null and accepted, while
            // a component of another class is refused.
            return out != nullptr || a.ptr == nullptr;
        }
        if (a.kind == K::Object) {
            auto* o = static_cast<GameObject*>(const_cast<void*>(a.ptr));
            out = o ? o->getComponent<std::remove_const_t<C>>() : nullptr;
            // As above, a null object is accepted, but an object that lacks a C is refused.
            return out != nullptr || o == nullptr;
        }
        return false;
    } else if constexpr (std::is_pointer_v<P>) {  // a record passed by address
        using R = std::remove_const_t<std::remove_pointer_t<P>>;
        // The types must match exactly. The pointer is untyped, so a record derived from R could
        // not be adjusted to its base and is refused. The handler sees the sender's own record,
        // not a copy.
        if (a.kind != K::Record || *a.type != typeid(R)) return false;
        out = static_cast<P>(a.ptr);
        return true;
    } else if constexpr (std::is_class_v<P>) {  // a record passed by value
        // The record is copied into `out`, so P needs a default constructor and an assignment.
        if (a.kind != K::Record || *a.type != typeid(P)) return false;
        out = *static_cast<const P*>(a.ptr);
        return true;
    } else {
        // The condition depends on P so that it fails only when this branch is really chosen, for
        // example for a double parameter.
        static_assert(sizeof(P) == 0, "unsupported message parameter type");
    }
}

// The tests follow the branches of convertArg; a parameter type added there needs its name here,
// or it is reported as a record.
template <class P>
const char* parameterName() {
    if constexpr (std::is_same_v<P, int>)
        return "integer";
    else if constexpr (std::is_same_v<P, float>)
        return "float";
    else if constexpr (std::is_same_v<P, bool>)
        return "bool";
    else if constexpr (std::is_same_v<P, std::string_view> || std::is_same_v<P, std::string>)
        return "string";
    else if constexpr (std::is_same_v<P, GameObject*>)
        return "object";
    else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<Component, std::remove_pointer_t<P>>)
        return "component";
    else
        return "record";
}

// The name a handler was registered under, for handlers that are routines.
template <auto Method>
struct HandlerName {
    // The slot belongs to the method, not to the class, so a derived class that inherits the
    // handler starts the routine under the same name. ClassBuilder::handler fills it.
    static inline Name value;
};

// The method is called in both cases. For a routine, its result goes to startRoutine, which may
// still refuse it, for instance when the object is inactive.
template <auto Method, class R, class Call>
void callHandler(Component& target, Call&& call) {
    if constexpr (std::is_same_v<R, Routine>) {
        target.startRoutine(HandlerName<Method>::value, call());
    } else {
        call();  // any other result is dropped
    }
}

template <auto Method, class C, class R>
struct NoArgumentHandler {
    using Owner = C;
    // The argument is ignored, so a message of any kind reaches such a handler. The cast is
    // unchecked: target must be a C, which holds when the handler was found in the target's own
    // classInfo(). A virtual method still runs its override.
    static bool invoke(Component& target, const MessageArg&) {
        callHandler<Method, R>(target, [&]() -> R { return (static_cast<C&>(target).*Method)(); });
        return true;
    }
    static const char* parameter() { return "nothing"; }
};

// P is what convertArg produces and A what the method takes. For `const Hit&`, Raw is Hit and P is
// `const Hit*`, which is dereferenced for the call; for `const std::string&` P is std::string; for
// `int` it is int. As the pointer is to const, a method taking a non-const reference does not
// compile.
template <auto Method, class C, class R, class A>
struct OneArgumentHandler {
    using Owner = C;
    // Records and components taken by reference arrive as pointers; strings
    // by reference arrive as a string.
    using Raw = std::remove_cvref_t<A>;
    static constexpr bool byAddress = std::is_reference_v<A> && !std::is_same_v<Raw, std::string>;
    using P = std::conditional_t<byAddress, const Raw*, Raw>;
    static bool invoke(Component& target, const MessageArg& arg) {
        P value{};
        if (!convertArg<P>(arg, value)) return false;
        // An argument of kind None converts to a null component pointer. A handler taking a
        // pointer is then called with null, while one taking a reference is not called.
        if constexpr (byAddress) {
            if (value == nullptr) return false;  // a reference needs something to refer to
        }
        callHandler<Method, R>(target, [&]() -> R {
            C& self = static_cast<C&>(target);
            if constexpr (byAddress)
                return (self.*Method)(*value);
            else
                return (self.*Method)(std::move(value));
        });
        return true;
    }
    static const char* parameter() { return parameterName<P>(); }
};

// Picks the wrapper from the method's signature. A method with two or more parameters matches no
// specialisation and fails to compile on this undefined template.
template <auto Method>
struct HandlerTraits;
template <class C, class R, R (C::*Method)()>
struct HandlerTraits<Method> : NoArgumentHandler<Method, C, R> {};
template <class C, class R, R (C::*Method)() const>
struct HandlerTraits<Method> : NoArgumentHandler<Method, C, R> {};
template <class C, class R, class A, R (C::*Method)(A)>
struct HandlerTraits<Method> : OneArgumentHandler<Method, C, R, A> {};
template <class C, class R, class A, R (C::*Method)(A) const>
struct HandlerTraits<Method> : OneArgumentHandler<Method, C, R, A> {};
}  // namespace detail

namespace detail {
template <class>
inline constexpr bool kIsVector = false;
template <class E>
inline constexpr bool kIsVector<std::vector<E>> = true;
}  // namespace detail

template <class T>
struct RecordBuilder {
    std::vector<FieldInfo>& fields;
    template <auto Member>
    RecordBuilder& field(std::string name) {
        using M = typename detail::MemberTraits<Member>::Type;
        // Member is a template argument, so the lambda captures nothing and converts to the plain
        // function pointer in FieldInfo. The owner arrives untyped, so it must be the address of
        // the T itself.
        fields.push_back({std::move(name), &TypeOf<M>::get(),
                          [](void* o) -> void* { return &(static_cast<T*>(o)->*Member); }, std::nullopt});
        return *this;
    }
    // A number field the loader keeps within `range`, or an array field
    // whose number of entries it keeps within `range`.
    template <auto Member>
    RecordBuilder& field(std::string name, FieldRange range) {
        using M = typename detail::MemberTraits<Member>::Type;
        static_assert(std::is_same_v<M, int> || std::is_same_v<M, float> || detail::kIsVector<M>,
                      "a range is for int, float and array fields");
        field<Member>(std::move(name));
        // The entry just appended by the plain overload is the last one, so the range goes to the
        // right field.
        fields.back().range = range;
        return *this;
    }
};

// Writes straight into the ClassInfo: the base part holds a reference to its fields. The field
// overloads are repeated here to return ClassBuilder&, so that handler() can follow field() in one
// chain.
template <class T>
struct ClassBuilder : RecordBuilder<T> {
    ClassInfo& info;
    explicit ClassBuilder(ClassInfo& i) : RecordBuilder<T>{i.fields}, info(i) {}
    template <auto Member>
    ClassBuilder& field(std::string name) {
        // The qualified name matters: a bare field<Member> would find this overload again and
        // never end.
        RecordBuilder<T>::template field<Member>(std::move(name));
        return *this;
    }
    template <auto Member>
    ClassBuilder& field(std::string name, FieldRange range) {
        RecordBuilder<T>::template field<Member>(std::move(name), range);
        return *this;
    }
    // Clones of templates made of such components come back from the world's
    // store of spent clones instead of being made anew (World::instantiate).
    // A class declares this when assigning a template's component gives
    // exactly what copying it gives: every member copied, nothing shared
    // that a copy would own alone.
    ClassBuilder& reusableClones() {
        // Runs T's own assignment. Its Component part copies nothing, so `to` keeps its owner,
        // serial number and lifecycle flags. Both casts are unchecked, so both components must be
        // of class T.
        info.assign = [](Component& to, const Component& from) { static_cast<T&>(to) = static_cast<const T&>(from); };
        return *this;
    }
    // An operation reachable by name: messages, delayed invocation, scene
    // event lists, interface buttons and animation events all use these.
    // The method takes nothing or one parameter (see message.h for the
    // conversions); one that returns a Routine is started as a routine of
    // this name on each call.
    template <auto Method>
    ClassBuilder& handler(std::string_view name) {
        using H = detail::HandlerTraits<Method>;
        // The method may come from T or from one of its bases, so a class can register an
        // operation it only inherits.
        static_assert(std::is_base_of_v<typename H::Owner, T>, "the handler is not a member of this class");
        detail::HandlerName<Method>::value = Name(name);
        info.handlers.push_back({Name(name), &H::invoke, H::parameter()});
        return *this;
    }
};

template <class T>
const RecordInfo& recordInfo() {
    static const RecordInfo info = [] {
        RecordInfo r;
        RecordBuilder<T> b{r.fields};
        T::describe(b);
        return r;
    }();
    return info;
}

// Must run once per class, which the static in KLV_DEFINE_COMPONENT ensures: `info` is shared
// between calls, so a second run would append every field and handler again.
template <class T>
const ClassInfo& describeClass(const char* name) {
    static ClassInfo info;
    info.name = name;
    // Completes the base's description first. Its handler list already holds what it inherited, so
    // copying from the direct base alone brings in the whole chain.
    info.base = &T::Super::staticClass();
    info.type = &typeid(T);
    // If A does not override onUpdate, B derives from A and does, and C derives from B, then A
    // gives false and both B and C give true.
    info.updates = T::klvOverridesUpdate();
    // create stays null for an abstract class.
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
    ClassBuilder<T> b(info);
    // A class without its own describe() finds its base's by name, but that takes a ClassBuilder
    // of the base and is not callable here. It is skipped, so base fields are not listed twice;
    // they are reached through `base`.
    if constexpr (requires { T::describe(b); }) T::describe(b);
    // Inherited handlers follow the class's own, which take precedence.
    for (const HandlerInfo& h : info.base->handlers)
        if (!info.findHandler(h.name)) info.handlers.push_back(h);
    // Comes last, so the registry receives a finished description. It keeps its address because
    // `info` is static.
    ClassRegistry::add(info);
    return info;
}

}  // namespace Kelvane::Engine

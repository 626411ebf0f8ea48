#pragma once
// A collider's shape field (size, radius, center, trigger flag...): reads as
// its value, and tells its collider when code assigns it, so that the
// physics world reads again only the colliders written since its last step
// instead of comparing every collider's fields each step. Scene files and
// field descriptions see the plain value (scenes build their objects before
// they join a world, and a joining collider is read whole).
//
//   box.size = {1, 2, 1};           // read at the next physics step
//   Vec3 half = box.size * 0.5f;    // reads like a Vec3
#include <type_traits>
#include <utility>

#include "engine/core/describe.h"

namespace Kelvane::Engine {

class Collider;

namespace detail {
void colliderFieldWritten(Collider& collider);
}

template <class T>
class ColliderField {
public:
    ColliderField(Collider* owner, T value) : value_(std::move(value)), owner_(owner) {}
    // A copy on its own would tell the wrong collider: copy the value.
    ColliderField(const ColliderField&) = delete;

    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(T value) {
        value_ = std::move(value);
        detail::colliderFieldWritten(*owner_);
        return *this;
    }

    operator const T&() const { return value_; }
    const T& value() const { return value_; }

    // Arithmetic and comparisons as the value has them (vector operators
    // are templates, which take no conversion).
    template <class U>
    friend auto operator+(const ColliderField& a, const U& b) -> decltype(std::declval<const T&>() + b) {
        return a.value_ + b;
    }
    template <class U>
    friend auto operator-(const ColliderField& a, const U& b) -> decltype(std::declval<const T&>() - b) {
        return a.value_ - b;
    }
    template <class U>
    friend auto operator*(const ColliderField& a, const U& b) -> decltype(std::declval<const T&>() * b) {
        return a.value_ * b;
    }
    template <class U>
    friend auto operator/(const ColliderField& a, const U& b) -> decltype(std::declval<const T&>() / b) {
        return a.value_ / b;
    }
    template <class U>
    requires(!std::is_same_v<U, ColliderField>) friend auto operator*(const U& a, const ColliderField& b)
        -> decltype(a * std::declval<const T&>()) {
        return a * b.value_;
    }
    template <class U>
    friend auto operator==(const ColliderField& a, const U& b) -> decltype(std::declval<const T&>() == b) {
        return a.value_ == b;
    }
    friend bool operator==(const ColliderField& a, const ColliderField& b) { return a.value_ == b.value_; }

private:
    T value_;  // first: the field's address is the value's
    Collider* owner_;
};

// Described as the value it holds: a field description's address of the
// member is the address of its value (a standard-layout class starts with
// its first member). Writes through it go unseen; only scene building
// makes them, before the objects join a world.
template <class T>
struct TypeOf<ColliderField<T>> : TypeOf<T> {
    static_assert(std::is_standard_layout_v<ColliderField<T>>);
};

}  // namespace Kelvane::Engine

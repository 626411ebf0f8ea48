/*
 * Adapts the Input service to the UiInput interface, so the interface system can poll it without
 * knowing its type.
 */
#pragma once
// Feeds the interface system from the Input service.
#include "engine/ui/ui_input.h"

namespace Kelvane::Engine {

class Input;

class UiInputBridge : public UiInput {
public:
    explicit UiInputBridge(const Input& input) : input_(input) {}
    Vec2 pointerPosition() const override;
    bool pointerPressed() const override;
    bool pointerReleased() const override;
    int touchCount() const override;
    UiTouch touch(int index) const override;
    bool submitPressed() const override;
    Vec2 navigationHeld() const override;

private:
    // Held by reference, not owned: the Input must outlive this bridge.
    const Input& input_;
};

}  // namespace Kelvane::Engine

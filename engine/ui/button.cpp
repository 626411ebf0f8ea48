#include "engine/ui/button.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Button)

void Button::describe(ClassBuilder<Button>& c) {
    c.field<&Button::interactable_>("interactable");
    c.field<&Button::onClick_>("onClick");
}

Button::Button(const Button& other) : Component(other), interactable_(other.interactable_), onClick_(other.onClick_) {}

void Button::addListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::removeAllListeners() { listeners_.clear(); }

bool Button::canClick() const { return interactable_ && isActiveAndEnabled(); }

bool Button::click() {
    if (!canClick()) return false;
    onClick_.invoke();
    // Listeners may add or remove listeners of this very button.
    std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l();
    return true;
}

}  // namespace Kelvane::Engine

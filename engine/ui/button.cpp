/*
 * Runs a button's actions on a click and tints its graphics while it is selected. The two parts
 * share no state: a click depends on canClick and the listeners, while showSelected keeps the
 * graphics' own colours in tinted_ from selection until deselection.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Button)

void Button::describe(ClassBuilder<Button>& c) {
    c.field<&Button::interactable_>("interactable");
    c.field<&Button::onClick_>("onClick");
    c.field<&Button::selectedColor_>("selectedColor");
}

namespace {

// Visits an object's own graphics before those of its children, at any depth, whether or not they
// are enabled or active.
template <class F>
void forEachGraphic(GameObject& object, F&& visit) {
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) visit(*g);
    for (Transform* child : object.transform().children()) forEachGraphic(child->gameObject(), visit);
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void Button::showSelected(bool selected) {
    // A second selection in a row would store the tinted colours as the graphics' own and tint
    // them again.
    if (selected == showsSelected_) return;
    showsSelected_ = selected;
    if (selected) {
        forEachGraphic(gameObject(), [this](Graphic& g) {
            tinted_.push_back({Ref<Graphic>(&g), g.color()});
            g.setColor(times(g.color(), selectedColor_));
        });
        return;
    }
    // Graphics destroyed since the selection read as null and are skipped.
    for (const Tinted& t : tinted_)
        if (Graphic* g = t.graphic.get()) g->setColor(t.own);
    tinted_.clear();
}

Button::Button(const Button& other)
    : Component(other),
      interactable_(other.interactable_),
      onClick_(other.onClick_),
      selectedColor_(other.selectedColor_) {}

void Button::addListener(Listener listener) {
    // Calling an empty std::function throws, so such a listener is dropped here.
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::removeAllListeners() { listeners_.clear(); }

bool Button::canClick() const { return interactable_ && isActiveAndEnabled(); }

bool Button::click() {
    if (!canClick()) return false;
    // The authored calls run before the snapshot is taken, so a listener they add runs in this
    // same click; one added by a listener waits for the next.
    onClick_.invoke();
    // Listeners may add or remove listeners of this very button.
    std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l();
    return true;
}

}  // namespace Kelvane::Engine

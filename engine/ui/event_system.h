#pragma once
// The scene's handle on interface input: the selected object (the one the
// "Submit" input clicks) and whether the pointer is over the interface. A
// scene has one, usually; the first active one is current. Its work is done
// by the UiSystem service, which must be installed for pointer questions to
// be answered.
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"

namespace Kelvane::Engine {

class World;

class EventSystem : public Component {
    KLV_COMPONENT(EventSystem, Component)
public:
    // The first active, enabled event system of the scene, or null.
    static EventSystem* current(const World& world);

    GameObject* selected() const { return selected_.get(); }
    void setSelected(GameObject* object) { selected_.reset(object); }
    GameObject* firstSelected() const { return firstSelected_.get(); }

    // True when the pointer, or any touch, is over an active, enabled graphic
    // with raycastTarget in an active screen-space canvas.
    bool isPointerOverInterface() const;

    // Selects firstSelected when nothing is selected.
    void onActivated() override;
    static void describe(ClassBuilder<EventSystem>& c);

private:
    Ref<GameObject> firstSelected_;
    Ref<GameObject> selected_;
};

}  // namespace Kelvane::Engine

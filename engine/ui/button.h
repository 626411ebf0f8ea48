#pragma once
// A button. A click runs the calls authored in onClick, then the listeners
// added in code, in the order they were added. It is clicked by a press and
// release of the primary pointer button over it, by a touch that begins and
// ends over it, or by the "Submit" input while it is the event system's
// selected object. Only an active, enabled, interactable button clicks.
//
// The pointer reaches a button through a graphic with raycastTarget on its
// own object or below it (its image, or a text inside it): the topmost such
// graphic under the pointer decides, and the click goes to the nearest button
// on that graphic's object or above. A graphic drawn over the button (a later
// sibling, say) takes the press instead.
//
// While it is the event system's selected object the button looks selected:
// every graphic of its tree (its image, its label) is tinted by
// selectedColor, and gets its own colour back when the selection moves on.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"

namespace Kelvane::Engine {

class Graphic;

class Button : public Component {
    KLV_COMPONENT(Button, Component)
public:
    using Listener = std::function<void()>;

    Button() = default;
    // A copy keeps the authored calls; listeners added in code stay behind.
    Button(const Button& other);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    EventList& onClick() { return onClick_; }
    const EventList& onClick() const { return onClick_; }
    void addListener(Listener listener);
    void removeAllListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    // Clicks now; false (nothing run) when the button cannot be clicked.
    bool click();
    bool canClick() const;

    Color selectedColor() const { return selectedColor_; }
    void setSelectedColor(Color c) { selectedColor_ = c; }
    bool showsSelected() const { return showsSelected_; }
    // Called by the interface system as the selection moves.
    void showSelected(bool selected);

    static void describe(ClassBuilder<Button>& c);

private:
    struct Tinted {
        Ref<Graphic> graphic;
        Color own;
    };
    bool interactable_ = true;
    EventList onClick_;
    std::vector<Listener> listeners_;
    Color selectedColor_{1.0f, 0.82f, 0.25f, 1.0f};
    std::vector<Tinted> tinted_;
    bool showsSelected_ = false;
};

}  // namespace Kelvane::Engine

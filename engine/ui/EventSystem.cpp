/*
 * Turns pointer events into handler callbacks on scene objects and passes typed text to the
 * focused input field. processInput() hands an event to press(), move() or release(), which find
 * the object under the pointer with hitObject(), climb its parents with handlerOf() and deliver
 * through send(). What a press settles (press target, drag target, click eligibility) stays in the
 * pointer's record in pointers_ for the later moves and the release, while held_ tells whether the
 * pointer is down. One system at a time holds g_current and is registered with the runtime.
 */
#include "engine/ui/EventSystem.h"

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RaycastRedirect.h"

namespace engine {
namespace {

EventSystem* g_current = nullptr;

/// Whether a component takes pointer callbacks now.
bool listening(const Component& c) { return c.isActiveAndEnabled() && !c.isDoomed(); }

/// One bit per handler interface.
enum HandlerBit : std::uint16_t {
    kEnter = 1 << 0,
    kExit = 1 << 1,
    kDown = 1 << 2,
    kUp = 1 << 3,
    kClick = 1 << 4,
    kPotentialDrag = 1 << 5,
    kBeginDrag = 1 << 6,
    kDrag = 1 << 7,
    kEndDrag = 1 << 8,
    kDrop = 1 << 9,
    kScroll = 1 << 10,
};

// Maps an interface to its bit at compile time. An interface missing from this list gives 0, so
// handles() and send() would find no listener for it; a new one needs an entry here, in HandlerBit
// and in handlersOf().
template <class H>
constexpr std::uint16_t bitOf() {
    if constexpr (std::is_same_v<H, PointerEnterHandler>) return kEnter;
    if constexpr (std::is_same_v<H, PointerExitHandler>) return kExit;
    if constexpr (std::is_same_v<H, PointerDownHandler>) return kDown;
    if constexpr (std::is_same_v<H, PointerUpHandler>) return kUp;
    if constexpr (std::is_same_v<H, PointerClickHandler>) return kClick;
    if constexpr (std::is_same_v<H, InitializePotentialDragHandler>) return kPotentialDrag;
    if constexpr (std::is_same_v<H, BeginDragHandler>) return kBeginDrag;
    if constexpr (std::is_same_v<H, DragHandler>) return kDrag;
    if constexpr (std::is_same_v<H, EndDragHandler>) return kEndDrag;
    if constexpr (std::is_same_v<H, DropHandler>) return kDrop;
    if constexpr (std::is_same_v<H, ScrollHandler>) return kScroll;
    return 0;
}

/// The handlers a component implements. What a type implements never changes, so it is worked
/// out once per type (eleven casts) and then found by the type's identity: every pointer event
/// asks this of each component up the hit object's chain.
std::uint16_t handlersOf(const Component& c) {
    struct Known {
        const std::type_info* type;  ///< a component type seen before
        std::uint16_t handlers;      ///< its HandlerBits
    };
    static std::vector<Known> known;
    const std::type_info& type = typeid(c);
    for (const Known& k : known) {
        if (k.type == &type) return k.handlers;
    }
    // The casts below ask for non-const handler pointers, hence the const_cast; the component
    // itself is not changed. A type with enter, exit and down handlers ends up with 1 | 2 | 4 = 7.
    auto* p = const_cast<Component*>(&c);
    std::uint16_t h = 0;
    if (dynamic_cast<PointerEnterHandler*>(p)) h |= kEnter;
    if (dynamic_cast<PointerExitHandler*>(p)) h |= kExit;
    if (dynamic_cast<PointerDownHandler*>(p)) h |= kDown;
    if (dynamic_cast<PointerUpHandler*>(p)) h |= kUp;
    if (dynamic_cast<PointerClickHandler*>(p)) h |= kClick;
    if (dynamic_cast<InitializePotentialDragHandler*>(p)) h |= kPotentialDrag;
    if (dynamic_cast<BeginDragHandler*>(p)) h |= kBeginDrag;
    if (dynamic_cast<DragHandler*>(p)) h |= kDrag;
    if (dynamic_cast<EndDragHandler*>(p)) h |= kEndDrag;
    if (dynamic_cast<DropHandler*>(p)) h |= kDrop;
    if (dynamic_cast<ScrollHandler*>(p)) h |= kScroll;
    known.push_back({&type, h});
    return h;
}

template <class H>
bool handles(const SceneObject& object) {
    // The bits belong to the type and are cached, but listening() depends on the component's
    // present state and is asked afresh.
    for (const auto& c : object.components()) {
        if ((handlersOf(*c) & bitOf<H>()) && listening(*c)) return true;
    }
    return false;
}

/// The first object from `from` up its parent chain with a live H, or null.
template <class H>
SceneObject* handlerOf(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent()) {
        if (handles<H>(*o)) return o;
    }
    return nullptr;
}

/// Calls every live H on `target`, in component order; each call is a hook of its component
/// (what it throws is logged, and the others still get the event).
template <class H>
void send(SceneObject* target, PointerEventData& data, void (H::*callback)(PointerEventData&), const char* name) {
    // A null target is accepted, so callers can pass the result of handlerOf() straight in.
    if (!target || target->isDoomed()) return;
    // Handles first: a callback may add or remove components.
    Liveness found[8];
    // Takes the listeners beyond the eight that fit in the array: with ten, two land here. The
    // usual short list needs no heap allocation.
    std::vector<Liveness> more;
    std::size_t count = 0;
    for (const auto& c : target->components()) {
        if (!(handlersOf(*c) & bitOf<H>()) || !listening(*c)) continue;
        if (count < std::size(found)) {
            found[count++] = c->liveness();
        } else {
            more.push_back(c->liveness());
        }
    }
    if (count == 0) return;
    Runtime& runtime = Runtime::current();
    const auto call = [&](const Liveness& l) {
        // An earlier callback of this same event may have destroyed or disabled this component, so
        // both are checked again just before its turn.
        auto* c = static_cast<Component*>(l.get());
        if (!c || !listening(*c)) return;
        H* handler = dynamic_cast<H*>(c);
        runtime.callHook(*c, name, [&] { (handler->*callback)(data); });
    };
    for (std::size_t i = 0; i < count; ++i) call(found[i]);
    for (const Liveness& l : more) call(l);
}

// An object counts as its own ancestor. With a null object the answer is false, which is why a
// pointer moving onto nothing still sends its exit.
bool isSelfOrAncestorOf(const SceneObject* ancestor, const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

}  // namespace

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::enabled() {
    // A second system returns before it registers, so it gets no events; disabled() likewise
    // leaves the running system alone when that second one goes.
    if (g_current && g_current != this) {
        log::warning(displayName() + ": another event system (" + g_current->displayName() +
                     ") is already running; this one takes no input");
        return;
    }
    g_current = this;
    dragThreshold_ = Runtime::current().settings().dragThreshold;
    pointers_.clear();
    held_.clear();
    Runtime::current().addSystem(*this);
}

void EventSystem::disabled() {
    if (g_current != this) return;
    // Cleared first, so that processInput() drops the rest of its batch when a callback led here.
    // The pointer records stay until the next enabled() clears them.
    g_current = nullptr;
    Runtime::current().removeSystem(*this);
    if (InputField* field = focusedField()) field->endEdit();
    focused_.reset();
}

Graphic* EventSystem::raycast(const Vec2& screenPixels) const {
    CanvasSystem* canvases = CanvasSystem::current();
    return canvases ? canvases->raycast(screenPixels) : nullptr;
}

SceneObject* EventSystem::hitObject(const Vec2& screenPixels) const {
    Graphic* g = raycast(screenPixels);
    if (!g) return nullptr;
    SceneObject* hit = &g->object();
    // The redirect is followed one step: a RaycastRedirect on the target itself is not looked at.
    // A missing, inactive or doomed target leaves the hit where it was.
    if (const auto* redirect = hit->getComponent<RaycastRedirect>(); redirect && listening(*redirect)) {
        SceneObject* target = redirect->target.get();
        if (target && target->activeInHierarchy() && !target->isDoomed()) return target;
    }
    return hit;
}

SceneObject* EventSystem::pressTarget(const Vec2& screenPixels) const {
    SceneObject* hit = hitObject(screenPixels);
    // A down handler wins even when a click handler sits nearer to the hit: with a click handler
    // on the child and a down handler on its parent, the parent is returned. press() chooses the
    // same way.
    SceneObject* down = handlerOf<PointerDownHandler>(hit);
    return down ? down : handlerOf<PointerClickHandler>(hit);
}

void EventSystem::processInput(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) {
        // A callback may have switched this system off.
        if (g_current != this) return;
        switch (e.type) {
            case PointerEvent::Type::down:
                press(e);
                break;
            case PointerEvent::Type::move:
                move(e);
                break;
            case PointerEvent::Type::up:
                release(e);
                break;
        }
    }
}

void EventSystem::hover(PointerEventData& data, SceneObject* hit) {
    SceneObject* old = data.pointerEnter.get();
    if (old == hit) return;
    // Stored before the callbacks, so they already see the new object in data. Moving from a
    // button's label to its icon sends nothing: the handler found for both is the button, which
    // contains the old and the new object.
    data.pointerEnter = hit;
    if (SceneObject* left = handlerOf<PointerExitHandler>(old); left && !isSelfOrAncestorOf(left, hit)) {
        send(left, data, &PointerExitHandler::pointerExit, "pointerExit");
    }
    if (SceneObject* entered = handlerOf<PointerEnterHandler>(hit); entered && !isSelfOrAncestorOf(entered, old)) {
        send(entered, data, &PointerEnterHandler::pointerEnter, "pointerEnter");
    }
}

void EventSystem::press(const PointerEvent& e) {
    // A second press without a release (a lost event): the first one ends where it was.
    if (held_[e.id]) release(PointerEvent{PointerEvent::Type::up, e.id, pointers_[e.id].position});
    // Fetched after the release above, because releasing a touch pointer erases its record and
    // would leave an earlier reference dangling.
    PointerEventData& data = pointers_[e.id];
    data.pointerId = e.id;
    data.delta = Vec2{};
    data.position = e.position;
    data.pressPosition = e.position;
    data.scrollDelta = Vec2{};
    data.dragging = false;
    data.eligibleForClick = true;
    held_[e.id] = true;

    SceneObject* hit = hitObject(e.position);
    hover(data, hit);

    // The edit goes on only if the press would click the field's own object; pressing empty space
    // gives a null handler and ends it too.
    if (InputField* field = focusedField(); field && handlerOf<PointerClickHandler>(hit) != &field->object()) {
        Runtime::current().callHook(*field, "endEdit", [&] { field->endEdit(); });
    }

    SceneObject* downTarget = handlerOf<PointerDownHandler>(hit);
    // Press and drag targets are recorded before any down callback runs. An object with just a
    // click handler becomes pointerPress but gets no pointerDown.
    data.pointerPress = downTarget ? downTarget : handlerOf<PointerClickHandler>(hit);
    data.pointerDrag = handlerOf<DragHandler>(hit);
    send(downTarget, data, &PointerDownHandler::pointerDown, "pointerDown");
    send(handlerOf<InitializePotentialDragHandler>(hit), data, &InitializePotentialDragHandler::initializePotentialDrag,
         "initializePotentialDrag");
}

void EventSystem::move(const PointerEvent& e) {
    PointerEventData& data = pointers_[e.id];
    data.pointerId = e.id;
    data.delta = e.position - data.position;
    data.position = e.position;
    hover(data, hitObject(e.position));
    // Hovering is done for a pointer that is not down; the rest concerns drags. find() is used so
    // that a mere move adds no entry to held_.
    if (const auto it = held_.find(e.id); it == held_.end() || !it->second) return;

    SceneObject* dragged = data.pointerDrag.get();
    if (!dragged) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(dragThreshold_);
        // Measured from the press point and compared as squares. With a threshold of 10, an offset
        // of (6, 7) gives 85 < 100 and waits, while (6, 8) gives 100 and starts the drag.
        if (distanceSquared(data.pressPosition, data.position) < threshold * threshold) return;
        // dragging is still false while beginDrag runs; the same move then goes on to the first
        // drag callback, unless its delta is zero.
        send(dragged, data, &BeginDragHandler::beginDrag, "beginDrag");
        data.dragging = true;
    }
    if (data.delta == Vec2{}) return;
    if (SceneObject* pressed = data.pointerPress.get(); pressed != dragged) {
        // The drag takes the press over (a list scrolled from one of its buttons): no click.
        send(pressed, data, &PointerUpHandler::pointerUp, "pointerUp");
        data.eligibleForClick = false;
        // On later moves pressed is null and still differs from dragged, so this block runs again
        // without effect: send() ignores the null target.
        data.pointerPress = nullptr;
    }
    send(dragged, data, &DragHandler::drag, "drag");
}

void EventSystem::release(const PointerEvent& e) {
    const auto heldIt = held_.find(e.id);
    if (heldIt == held_.end() || !heldIt->second) return;  // never pressed: nothing to release
    heldIt->second = false;
    PointerEventData& data = pointers_[e.id];
    data.delta = e.position - data.position;
    data.position = e.position;
    SceneObject* hit = hitObject(e.position);

    SceneObject* pressed = data.pointerPress.get();
    send(pressed, data, &PointerUpHandler::pointerUp, "pointerUp");
    // The pressed object must itself be the first click handler above the release point; sliding
    // off a button and letting go gives up but no click.
    if (pressed && data.eligibleForClick && handlerOf<PointerClickHandler>(hit) == pressed) {
        send(pressed, data, &PointerClickHandler::pointerClick, "pointerClick");
    }
    // Drop comes before endDrag, and the fields are cleared after both, so a drop handler can
    // still read pointerDrag and see dragging set.
    if (data.dragging) {
        send(handlerOf<DropHandler>(hit), data, &DropHandler::drop, "drop");
        send(data.pointerDrag.get(), data, &EndDragHandler::endDrag, "endDrag");
    }
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;

    if (e.id != 0) {
        hover(data, nullptr);  // a finger that lifts leaves what it was on
        // data refers into pointers_, so the record goes only after the last callback that uses
        // it.
        pointers_.erase(e.id);
        held_.erase(e.id);
    } else {
        hover(data, hit);
    }
}

InputField* EventSystem::focusedField() const {
    // A field may have stopped editing on its own while focused_ still points to it; it then
    // counts as no focus.
    InputField* field = focused_.get();
    return field && field->isFocused() ? field : nullptr;
}

void EventSystem::setFocusedField(InputField* field) {
    InputField* old = focusedField();
    // The old field's edit ends before the new one is stored. Passing the field that already has
    // the focus ends nothing, and null just drops the focus.
    if (old && old != field) Runtime::current().callHook(*old, "endEdit", [&] { old->endEdit(); });
    focused_ = field;
}

void EventSystem::processText(const std::string& utf8) {
    if (InputField* field = focusedField()) Runtime::current().callHook(*field, "typeText", [&] { field->typeText(utf8); });
}

void EventSystem::processText(const TextInputEvent& event) {
    InputField* field = focusedField();
    if (!field) return;
    Runtime& runtime = Runtime::current();
    // Text goes in first and submit comes last, so characters arriving in the same event as Enter
    // reach the field before its edit ends.
    if (!event.text.empty()) runtime.callHook(*field, "typeText", [&] { field->typeText(event.text); });
    if (event.backspace) runtime.callHook(*field, "backspace", [&] { field->backspace(); });
    if (event.submit) runtime.callHook(*field, "endEdit", [&] { field->endEdit(); });
}

}  // namespace engine

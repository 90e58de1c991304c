#pragma once
// Takes every pointer callback the UI system sends to its element and hands each one to the
// entries of the matching type. InputManager clears the authored entries and wires one entry per
// type when it is created, so game code listens through InputManager, not here.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"
#include "src/input/PointerEventTriggerType.h"

namespace Orbin::InputSystem {

class PointerEventTrigger final : public engine::Component,
                                  public engine::PointerEnterHandler,
                                  public engine::PointerExitHandler,
                                  public engine::PointerDownHandler,
                                  public engine::PointerUpHandler,
                                  public engine::PointerClickHandler,
                                  public engine::InitializePotentialDragHandler,
                                  public engine::BeginDragHandler,
                                  public engine::DragHandler,
                                  public engine::EndDragHandler,
                                  public engine::DropHandler,
                                  public engine::ScrollHandler {
public:
    /// Listeners of one entry; each takes the pointer's event record.
    using PointerTriggerEvent = engine::UiEvent<engine::PointerEventData&>;

    /// One dispatch target: the type it answers and its listeners.
    struct Entry {
        PointerEventTriggerType eventID = PointerEventTriggerType::PointerClick;  ///< the type it answers
        PointerTriggerEvent callback;                                             ///< run-time listeners
    };

    std::vector<Entry> m_Delegates;  ///< the entries, in dispatch order

    static void describe(engine::Fields<PointerEventTrigger>& f);

    /// The entry list (read, change or replace it).
    std::vector<Entry>& triggers() { return m_Delegates; }
    /// The same list as triggers().
    std::vector<Entry>& delegates() { return m_Delegates; }

    void pointerEnter(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::PointerEnter, e); }
    void pointerExit(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::PointerExit, e); }
    void pointerDown(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::PointerDown, e); }
    void pointerUp(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::PointerUp, e); }
    void pointerClick(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::PointerClick, e); }
    void initializePotentialDrag(engine::PointerEventData& e) override {
        Execute(PointerEventTriggerType::InitializePotentialDrag, e);
    }
    void beginDrag(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::BeginDrag, e); }
    void drag(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::Drag, e); }
    void endDrag(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::EndDrag, e); }
    void drop(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::Drop, e); }
    void scroll(engine::PointerEventData& e) override { Execute(PointerEventTriggerType::Scroll, e); }

private:
    /// Invokes, in list order, every entry whose eventID is `id`. The entry count is taken once
    /// at the start, so entries appended by a listener wait for the next event.
    void Execute(PointerEventTriggerType id, engine::PointerEventData& eventData);
};

}  // namespace Orbin::InputSystem

/// Content writes an entry as {"eventID": "PointerDown"}; listeners are added at run time only,
/// and a copy of an entry starts with none.
template <>
struct engine::FieldCodec<Orbin::InputSystem::PointerEventTrigger::Entry> {
    using Entry = Orbin::InputSystem::PointerEventTrigger::Entry;
    static void read(Entry& out, const FieldReader& r) {
        if (r.kind() != FieldReader::Kind::object) r.fail("expects an object {\"eventID\": ...}, got " + r.kindName());
        out = Entry{};
        if (auto id = r.member("eventID")) FieldCodec<Orbin::InputSystem::PointerEventTriggerType>::read(out.eventID, *id);
    }
    static void copy(const Entry& from, Entry& to, const CloneMap&) { to = Entry{from.eventID, {}}; }
};

inline void Orbin::InputSystem::PointerEventTrigger::describe(engine::Fields<PointerEventTrigger>& f) {
    f.add("m_Delegates", &PointerEventTrigger::m_Delegates);
}

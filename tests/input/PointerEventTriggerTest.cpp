// The input manager's wiring of the pointer event trigger, and the relay of UI pointer
// callbacks by type to the manager's subscribers.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "InputTest.h"
#include "src/input/InputManager.h"
#include "src/input/PointerEventTrigger.h"

namespace {

using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::kAllPointerEventTriggerTypes;
using Orbin::InputSystem::PointerEventTrigger;
using Type = Orbin::InputSystem::PointerEventTriggerType;

// Checks how an InputManager fills a PointerEventTrigger with its own entries and how each UI
// callback on the trigger then reaches that manager's subscribers. Most tests make a manager on
// the fixture's trigger, subscribe through the manager, call the trigger's pointer methods
// directly and compare what was recorded. Subscribing has to come after the manager is live,
// because its wiring throws away whatever entries the trigger held before. The last test needs no
// manager and edits the trigger's list itself.
class Relay : public inputtest::InputTest {
protected:
    Relay() { trigger = &runtime.createObject("Touch").addComponent<PointerEventTrigger>(); }

    /// A manager wired to `trigger` (or to none), alive once this returns.
    InputManager& makeManager(PointerEventTrigger* wired, const char* name = "Input") {
        // The object stays inactive until eventTrigger is assigned, because the manager wires the
        // trigger when it comes alive and would otherwise find the field null.
        engine::SceneObject& o = inactiveObject(name);
        auto& m = o.addComponent<InputManager>();
        m.eventTrigger = wired;
        o.setActive(true);
        return m;
    }

    /// Records the type of every relay the manager makes.
    void listenToAll(InputManager& m) {
        for (Type t : kAllPointerEventTriggerTypes) {
            // The type is captured by value, so each handler keeps its own after the loop has
            // moved on.
            m[t].callback.subscribe([this, t](engine::PointerEventData& e) {
                heard.push_back(t);
                heardIds.push_back(e.pointerId);
            });
        }
    }

    // Keeps list order and duplicates, so one comparison checks the count, the order and the
    // absence of leftovers.
    std::vector<Type> eventIds() const {
        std::vector<Type> ids;
        for (const auto& e : trigger->triggers()) ids.push_back(e.eventID);
        return ids;
    }

    PointerEventTrigger* trigger = nullptr;  ///< on the full-screen element
    std::vector<Type> heard;                 ///< relayed types, in order
    std::vector<int> heardIds;               ///< pointer ids of the relayed records
};

TEST_F(Relay, WiringReplacesAuthoredEntriesWithOnePerTypeInNumericOrder) {
    int authoredCalls = 0;
    PointerEventTrigger::Entry authored;
    authored.eventID = Type::PointerDown;
    // Counts calls, so an authored entry that survived the wiring would show up when PointerDown
    // is raised below.
    authored.callback.subscribe([&](engine::PointerEventData&) { ++authoredCalls; });
    trigger->triggers().push_back(authored);
    trigger->triggers().push_back(PointerEventTrigger::Entry{});
    EXPECT_EQ(trigger->triggers().back().eventID, Type::PointerClick) << "an entry's default type";

    InputManager& m = makeManager(trigger);

    EXPECT_EQ(eventIds(), std::vector<Type>(kAllPointerEventTriggerTypes.begin(), kAllPointerEventTriggerTypes.end()));
    // Comparing addresses shows that both accessors give the same list, not two equal copies.
    EXPECT_EQ(&trigger->delegates(), &trigger->triggers());
    for (Type t : kAllPointerEventTriggerTypes) EXPECT_NO_THROW((void)m[t]) << static_cast<int>(t);

    listenToAll(m);
    auto e = pointer(3, {10, 20});
    // The authored entry had this same type, so one press tests both sides: the old handler stays
    // silent and the new entry relays exactly once.
    trigger->pointerDown(e);
    EXPECT_EQ(authoredCalls, 0) << "authored entries are discarded";
    EXPECT_EQ(heard, std::vector<Type>{Type::PointerDown});
}

TEST_F(Relay, EachUiCallbackReachesOnlyItsOwnType) {
    using Call = std::function<void(PointerEventTrigger&, engine::PointerEventData&)>;
    // Pairs each type with the trigger method that must raise it; the eleven rows match the eleven
    // entries a wired trigger holds.
    const std::vector<std::pair<Type, Call>> cases{
        {Type::PointerEnter, [](auto& t, auto& e) { t.pointerEnter(e); }},
        {Type::PointerExit, [](auto& t, auto& e) { t.pointerExit(e); }},
        {Type::PointerDown, [](auto& t, auto& e) { t.pointerDown(e); }},
        {Type::PointerUp, [](auto& t, auto& e) { t.pointerUp(e); }},
        {Type::PointerClick, [](auto& t, auto& e) { t.pointerClick(e); }},
        {Type::Drag, [](auto& t, auto& e) { t.drag(e); }},
        {Type::Drop, [](auto& t, auto& e) { t.drop(e); }},
        {Type::Scroll, [](auto& t, auto& e) { t.scroll(e); }},
        {Type::InitializePotentialDrag, [](auto& t, auto& e) { t.initializePotentialDrag(e); }},
        {Type::BeginDrag, [](auto& t, auto& e) { t.beginDrag(e); }},
        {Type::EndDrag, [](auto& t, auto& e) { t.endDrag(e); }},
    };
    listenToAll(makeManager(trigger));
    int id = 0;
    for (const auto& [type, call] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        // Starting each row empty makes the one-element comparisons below fail on a relay to a
        // second type as well as on a repeated one.
        heard.clear();
        heardIds.clear();
        // The id grows with each row, from 1 to 11, so a record kept from an earlier row could not
        // pass for this one.
        auto e = pointer(++id, {1, 2});
        call(*trigger, e);
        EXPECT_EQ(heard, std::vector<Type>{type});
        EXPECT_EQ(heardIds, std::vector<int>{id}) << "the record is passed on";
    }
}

TEST_F(Relay, SubscribersHearInOrderAndSelfUnsubscribingTakesEffectFromTheNextRaise) {
    InputManager& m = makeManager(trigger);
    // Has to be a reference: a copy would take the subscriptions without being the callback that
    // the trigger raises.
    auto& down = m[Type::PointerDown].callback;
    std::vector<std::string> calls;
    // Declared before the handler, which captures it by reference and reads it only when called,
    // after subscribe has returned the token.
    engine::SubscriptionToken menu = 0;
    menu = down.subscribe([&](engine::PointerEventData&) {
        calls.push_back("menu");
        down.unsubscribe(menu);  // the way the menu dismisses itself on the first press
    });
    // Subscribed after the handler that removes itself, so it would be the one skipped if that
    // removal shifted the list during the raise.
    down.subscribe([&](engine::PointerEventData&) { calls.push_back("time"); });

    auto e = pointer(1, {5, 5});
    trigger->pointerDown(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "time"}));
    trigger->pointerDown(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "time", "time"}));

    trigger->pointerUp(e);
    EXPECT_EQ(calls.size(), 3u) << "PointerUp has no subscribers here";
}

TEST_F(Relay, ASecondManagerLeavesTheFirstOnesWiringAlone) {
    InputManager& first = makeManager(trigger, "First");
    listenToAll(first);
    // Uses the same trigger on purpose: if this manager did its wiring too, the first one's
    // entries and their handlers would be replaced.
    InputManager& second = makeManager(trigger, "Second");
    EXPECT_EQ(InputManager::Instance(), &first);
    EXPECT_TRUE(second.isDoomed());
    EXPECT_EQ(trigger->triggers().size(), 11u);

    auto e = pointer(2, {0, 0});
    // A rebuilt list would also hold eleven entries, so only a click that still reaches the first
    // manager's handler proves that the list was left alone.
    trigger->pointerClick(e);
    EXPECT_EQ(heard, std::vector<Type>{Type::PointerClick});
}

TEST_F(Relay, TheTriggerOutlivingItsManagerRelaysToNobody) {
    InputManager& m = makeManager(trigger);
    bool called = false;
    m[Type::PointerDown].callback.subscribe([&](engine::PointerEventData&) { called = true; });
    runtime.destroy(m.object());
    // The destroyed manager is gone once a frame has run, and the assertion below confirms it
    // before the trigger is used again.
    frame();
    ASSERT_EQ(InputManager::Instance(), nullptr);

    auto e = pointer(1, {0, 0});
    trigger->pointerDown(e);  // the manager's entries are gone: this must not reach them
    EXPECT_FALSE(called);
}

TEST_F(Relay, AManagerWithoutTriggerLogsItAndStillHandsOutEntries) {
    InputManager& m = makeManager(nullptr);
    EXPECT_TRUE(log.contains("Input (", engine::log::Level::error)) << "names the object and component";
    EXPECT_TRUE(log.contains("field \"eventTrigger\" is not set", engine::log::Level::error));
    // The manager holds its entries whether or not there is a trigger to put them in, so callers
    // can subscribe without checking for one.
    EXPECT_NO_THROW((void)m[Type::PointerDown]);
}

TEST_F(Relay, ATypeOutsideTheEnumerationHasNoEntry) {
    InputManager& m = makeManager(trigger);
    // The value 9 belongs to no enumerator, and the lookup throws instead of adding an entry for
    // it.
    EXPECT_THROW((void)m[static_cast<Type>(9)], std::out_of_range);
}

TEST_F(Relay, DispatchCountsEntriesOnceAndSurvivesListenersChangingTheList) {
    std::vector<std::string> calls;
    PointerEventTrigger::Entry grow;
    grow.eventID = Type::PointerDown;
    grow.callback.subscribe([&](engine::PointerEventData&) {
        calls.push_back("grow");
        PointerEventTrigger::Entry late;
        late.eventID = Type::PointerDown;
        late.callback.subscribe([&](engine::PointerEventData&) { calls.push_back("late"); });
        // Appending may reallocate the list while the dispatch is walking it, so the dispatch must
        // not rely on references or iterators into it across a call.
        trigger->triggers().push_back(late);
    });
    PointerEventTrigger::Entry other;
    other.eventID = Type::PointerUp;
    other.callback.subscribe([&](engine::PointerEventData&) { calls.push_back("up"); });
    PointerEventTrigger::Entry second;
    second.eventID = Type::PointerDown;
    second.callback.subscribe([&](engine::PointerEventData&) { calls.push_back("second"); });
    // The PointerUp entry sits between the two PointerDown entries to show that dispatch skips
    // other types and carries on. The count is 3 when dispatch starts, so the entry appended at
    // index 3 is not visited in this raise.
    trigger->triggers() = {grow, other, second};

    auto e = pointer(1, {0, 0});
    trigger->pointerDown(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"grow", "second"})) << "an entry added during dispatch waits";

    calls.clear();
    PointerEventTrigger::Entry clearing;
    clearing.eventID = Type::PointerDown;
    clearing.callback.subscribe([&](engine::PointerEventData&) {
        calls.push_back("clear");
        // Empties the list from inside a callback that came from it, so the dispatch has to keep
        // that callback alive until it returns and check the size again before reading index 1.
        trigger->triggers().clear();
    });
    trigger->triggers() = {clearing, second};
    trigger->pointerDown(e);
    EXPECT_EQ(calls, std::vector<std::string>{"clear"}) << "entries removed during dispatch are not read";
}

}  // namespace

/*
 * Gives each pointer event type a fixed integer value, lists all types in a constexpr array for
 * looping, and specialises engine::EnumNames with the text of each one. The array and the name
 * table are written out by hand, so a new type must be entered in both as well as in the enum, and
 * their sizes raised from 11.
 */
#pragma once
// The pointer event types a PointerEventTrigger dispatches and InputManager relays. The numbers
// are fixed (content may write them); 8 to 11 are not used.

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/FieldCodec.h"

namespace Orbin::InputSystem {

enum class PointerEventTriggerType : int {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    // The values jump from 7 to 12, so a value is no index into the arrays below: EndDrag is 14
    // but sits at position 10.
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
};

/// Every type, in ascending numeric order.
inline constexpr std::array<PointerEventTriggerType, 11> kAllPointerEventTriggerTypes{
    PointerEventTriggerType::PointerEnter, PointerEventTriggerType::PointerExit,
    PointerEventTriggerType::PointerDown,  PointerEventTriggerType::PointerUp,
    PointerEventTriggerType::PointerClick, PointerEventTriggerType::Drag,
    PointerEventTriggerType::Drop,         PointerEventTriggerType::Scroll,
    PointerEventTriggerType::InitializePotentialDrag, PointerEventTriggerType::BeginDrag,
    PointerEventTriggerType::EndDrag,
};

}  // namespace Orbin::InputSystem

template <>
struct engine::EnumNames<Orbin::InputSystem::PointerEventTriggerType> {
    using T = Orbin::InputSystem::PointerEventTriggerType;
    // The size must match the rows: a missing row still compiles and leaves a value-initialised
    // entry, PointerEnter with an empty name.
    static constexpr std::array<std::pair<T, std::string_view>, 11> entries{{
        {T::PointerEnter, "PointerEnter"},
        {T::PointerExit, "PointerExit"},
        {T::PointerDown, "PointerDown"},
        {T::PointerUp, "PointerUp"},
        {T::PointerClick, "PointerClick"},
        {T::Drag, "Drag"},
        {T::Drop, "Drop"},
        {T::Scroll, "Scroll"},
        {T::InitializePotentialDrag, "InitializePotentialDrag"},
        {T::BeginDrag, "BeginDrag"},
        {T::EndDrag, "EndDrag"},
    }};
};

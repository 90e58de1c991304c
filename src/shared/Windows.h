/*
 * Defines the window kinds and states together with their text forms. The name functions turn a
 * value into text, while the EnumNames specialisations list value and name pairs for the engine.
 * Both hold the same spellings, so a new or renamed enumerator has to be changed in both.
 */
#pragma once
// Window kinds and the states the window manager records for them.

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/FieldCodec.h"

namespace Orbin::WindowsManager {

enum class Windows : int { Menu = 0, Gameplay = 1, Result = 2 };
enum class WindowStates : int { enabled = 0, disabled = 1 };

constexpr std::string_view name(Windows w) {
    switch (w) {
        case Windows::Menu: return "Menu";
        case Windows::Gameplay: return "Gameplay";
        case Windows::Result: return "Result";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "?";
}
constexpr std::string_view name(WindowStates s) { return s == WindowStates::enabled ? "enabled" : "disabled"; }

}  // namespace Orbin::WindowsManager

template <>
struct engine::EnumNames<Orbin::WindowsManager::Windows> {
    // The array size must match the list: a larger size would leave trailing entries of Menu with
    // an empty name.
    static constexpr std::array<std::pair<Orbin::WindowsManager::Windows, std::string_view>, 3> entries{
        {{Orbin::WindowsManager::Windows::Menu, "Menu"},
         {Orbin::WindowsManager::Windows::Gameplay, "Gameplay"},
         {Orbin::WindowsManager::Windows::Result, "Result"}}};
};

template <>
struct engine::EnumNames<Orbin::WindowsManager::WindowStates> {
    static constexpr std::array<std::pair<Orbin::WindowsManager::WindowStates, std::string_view>, 2> entries{
        {{Orbin::WindowsManager::WindowStates::enabled, "enabled"},
         {Orbin::WindowsManager::WindowStates::disabled, "disabled"}}};
};

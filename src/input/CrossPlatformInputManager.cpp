/*
 * Keeps one process-wide set of maps from name to shared axis or button, and forwards the static
 * calls to the objects found there. The existence and reference queries leave the maps as they
 * are, while reading or setting a value goes through axisOrRegister or buttonOrRegister, which add
 * a missing name. A control that wants its own object under a name must therefore register it
 * before anything reads or sets that name.
 */
#include "src/input/CrossPlatformInputManager.h"

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Orbin::InputSystem {

namespace {

/// The registered virtual input of the process.
struct VirtualInput {
    // The transparent comparator std::less<> lets find take a string_view without building a
    // std::string. Ownership is shared, so an axis removed from the map lives on while a control
    // still holds it.
    std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>> axes;      ///< by name
    std::map<std::string, std::shared_ptr<VirtualButton>, std::less<>> buttons; ///< by name
    std::set<std::string, std::less<>> alwaysUseVirtual;                       ///< axes registered with matching off
};

VirtualInput& input() {
    static VirtualInput registry;  // built on first use, whenever that is
    return registry;
}

void requireName(std::string_view name, const char* operation) {
    if (name.empty()) throw std::invalid_argument(std::string(operation) + ": argument missing: name");
}
}  // namespace

void CrossPlatformInputManager::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) {
        engine::log::error("CrossPlatformInputManager::RegisterVirtualAxis: argument missing: axis");
        return;
    }
    // Tested before anything is stored, so a rejected duplicate leaves both the map and
    // alwaysUseVirtual unchanged.
    if (input().axes.count(axis->name())) {
        engine::log::error("There is already a virtual axis named " + axis->name() + " registered.");
        return;
    }
    if (!axis->matchWithInputManager()) input().alwaysUseVirtual.insert(axis->name());
    // The key is copied out first because the emplace below gives the pointer away, and the name
    // must not depend on an axis that is being moved from.
    const std::string name = axis->name();
    input().axes.emplace(name, std::move(axis));
}

void CrossPlatformInputManager::RegisterVirtualButton(std::shared_ptr<VirtualButton> button) {
    if (!button) {
        engine::log::error("CrossPlatformInputManager::RegisterVirtualButton: argument missing: button");
        return;
    }
    if (input().buttons.count(button->name())) {
        engine::log::error("There is already a virtual button named " + button->name() + " registered.");
        return;
    }
    const std::string name = button->name();
    input().buttons.emplace(name, std::move(button));
}

void CrossPlatformInputManager::UnRegisterVirtualAxis(std::string_view name) {
    requireName(name, "CrossPlatformInputManager::UnRegisterVirtualAxis");
    // Erasing through the found iterator needs no std::string key, and an unknown name simply does
    // nothing. A later read or set of the removed name registers a fresh axis, not the old one.
    if (auto it = input().axes.find(name); it != input().axes.end()) input().axes.erase(it);
}

void CrossPlatformInputManager::UnRegisterVirtualButton(std::string_view name) {
    requireName(name, "CrossPlatformInputManager::UnRegisterVirtualButton");
    if (auto it = input().buttons.find(name); it != input().buttons.end()) input().buttons.erase(it);
}

bool CrossPlatformInputManager::AxisExists(std::string_view name) { return input().axes.find(name) != input().axes.end(); }

bool CrossPlatformInputManager::ButtonExists(std::string_view name) {
    return input().buttons.find(name) != input().buttons.end();
}

// Unlike GetAxis, a miss returns null and registers nothing. The returned pointer shares
// ownership, so it stays valid after the name is unregistered.
std::shared_ptr<VirtualAxis> CrossPlatformInputManager::VirtualAxisReference(std::string_view name) {
    auto it = input().axes.find(name);
    return it == input().axes.end() ? nullptr : it->second;
}

bool CrossPlatformInputManager::AlwaysUsesVirtual(std::string_view name) {
    return input().alwaysUseVirtual.find(name) != input().alwaysUseVirtual.end();
}

float CrossPlatformInputManager::GetAxis(std::string_view name) { return axisOrRegister(name).GetValue(); }

void CrossPlatformInputManager::SetAxis(std::string_view name, float value) { axisOrRegister(name).Update(value); }

bool CrossPlatformInputManager::GetButton(std::string_view name) { return buttonOrRegister(name).GetButton(); }

bool CrossPlatformInputManager::GetButtonDown(std::string_view name) { return buttonOrRegister(name).GetButtonDown(); }

bool CrossPlatformInputManager::GetButtonUp(std::string_view name) { return buttonOrRegister(name).GetButtonUp(); }

void CrossPlatformInputManager::SetButtonDown(std::string_view name) { buttonOrRegister(name).Pressed(); }

void CrossPlatformInputManager::SetButtonUp(std::string_view name) { buttonOrRegister(name).Released(); }

// Finds the axis or creates it with the one-argument constructor; emplace returns an iterator and
// a flag, and first is the iterator to the new entry. An axis made here adds nothing to
// alwaysUseVirtual. The reference does not own the axis, so it should be used at once and not kept
// across an unregister.
VirtualAxis& CrossPlatformInputManager::axisOrRegister(std::string_view name) {
    auto it = input().axes.find(name);
    if (it == input().axes.end()) {
        it = input().axes.emplace(std::string(name), std::make_shared<VirtualAxis>(std::string(name))).first;
    }
    return *it->second;
}

// Works like axisOrRegister, but on the button map, so an axis and a button may carry the same
// name without clashing.
VirtualButton& CrossPlatformInputManager::buttonOrRegister(std::string_view name) {
    auto it = input().buttons.find(name);
    if (it == input().buttons.end()) {
        it = input().buttons.emplace(std::string(name), std::make_shared<VirtualButton>(std::string(name))).first;
    }
    return *it->second;
}

}  // namespace Orbin::InputSystem

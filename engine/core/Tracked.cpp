/*
 * Objects claim a table slot when built, taking the most recently freed one first, and return it
 * when destroyed.
 */
#include "engine/core/Tracked.h"

#include <typeinfo>

#include "engine/core/TypeName.h"

namespace engine {

using detail::TrackedTable;

Tracked::Tracked() : instanceId_(TrackedTable::nextInstanceId++) {
    if (!TrackedTable::freeSlots.empty()) {
        slot_ = TrackedTable::freeSlots.back();
        TrackedTable::freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(TrackedTable::slots.size());
        TrackedTable::slots.push_back({});
    }
    TrackedTable::slots[slot_].object = this;
}

Tracked::~Tracked() {
    auto& s = TrackedTable::slots[slot_];
    s.object = nullptr;
    // Must happen before reuse: a handle taken at generation 1 stays dead once the next occupant
    // holds generation 2.
    ++s.generation;
    TrackedTable::freeSlots.push_back(slot_);
}

std::string Tracked::displayName() const { return typeNameOf(*this); }

}  // namespace engine

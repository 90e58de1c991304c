#pragma once
// Liveness for everything a weak handle can name (scene objects, components).
//
// Each Tracked takes a slot in one process-wide table; destroying it bumps the slot's
// generation, so every handle taken earlier reads as absent from then on. The table lives on
// the main thread only, like the rest of the engine.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Tracked;

namespace detail {
struct TrackedSlot {
    Tracked* object = nullptr;     ///< the live occupant, or null while the slot is free
    std::uint32_t generation = 1;  ///< bumped each time the occupant goes away
};
struct TrackedTable {
    static inline std::vector<TrackedSlot> slots{TrackedSlot{}};  ///< slot 0 never holds anything
    static inline std::vector<std::uint32_t> freeSlots;           ///< slots ready for reuse
    static inline std::int32_t nextInstanceId = 1;                ///< ids are never reused
};
}  // namespace detail

/// The (slot, generation) pair a weak handle keeps.
struct Liveness {
    std::uint32_t slot = 0;        ///< 0 means "never named anything"
    std::uint32_t generation = 0;  ///< generation of the slot when taken

    bool alive() const {
        return slot != 0 && detail::TrackedTable::slots[slot].generation == generation;
    }
    Tracked* get() const { return alive() ? detail::TrackedTable::slots[slot].object : nullptr; }
    bool operator==(const Liveness&) const = default;
};

class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    /// Unique for the process, printable in decimal.
    std::int32_t instanceId() const { return instanceId_; }
    Liveness liveness() const { return {slot_, detail::TrackedTable::slots[slot_].generation}; }
    /// What the log calls this thing: scene path and type for components.
    virtual std::string displayName() const;
    /// Marked for removal at the end of the frame: still readable, but gets no more calls
    /// (routines it owns stop too).
    virtual bool isDoomed() const { return false; }

private:
    std::uint32_t slot_;        ///< index in the table
    std::int32_t instanceId_;   ///< from TrackedTable::nextInstanceId
};

/// The Tracked whose lifetime governs a pointer of type T; overloads found by lookup may map a
/// part to its owner (a transform to its scene object).
inline const Tracked* livenessOwner(const Tracked* t) { return t; }
template <class T>
const Tracked* livenessOwner(const T* t) {
    return dynamic_cast<const Tracked*>(t);
}

}  // namespace engine

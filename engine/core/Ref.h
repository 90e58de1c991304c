#pragma once
// Ref<T>: a weak handle to a scene object, a component or an interface a component implements.
// A handle to something destroyed (or never set) reads as absent; using it through -> throws
// MissingReference, which the engine logs instead of crashing.

#include <cstddef>
#include <string>

#include "engine/core/MissingReference.h"
#include "engine/core/Tracked.h"
#include "engine/core/TypeName.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    void reset(T* target = nullptr) {
        target_ = target;
        const Tracked* owner = target ? livenessOwner(target) : nullptr;
        liveness_ = owner ? owner->liveness() : Liveness{};
        if (!owner) target_ = nullptr;
    }

    /// The target, or null when unset or destroyed.
    T* get() const { return liveness_.alive() ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }

    /// The target; throws MissingReference when absent.
    T& require() const {
        T* t = get();
        if (!t) throw MissingReference("reference to " + typeNameOf<T>() + " is not set or was destroyed");
        return *t;
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* target_ = nullptr;  ///< valid only while liveness_ is alive
    Liveness liveness_;    ///< slot and generation of the target's owner
};

}  // namespace engine

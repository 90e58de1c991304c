#pragma once
// The base of the game's long-lived managers: one registered instance per concrete type T,
// announced through the class-level onInstantiated.
//
// Writing Instance, in this order of tests:
//  1. none (or a destroyed component): the registration is cleared, no event;
//  2. no live instance registered: the value becomes the instance, onInstantiated is raised;
//  3. a different component than the registered one: the value's component is destroyed;
//  4. the registered one again: nothing.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"

namespace Orbin::Code::Extensions {

template <class T>
class SceneSingleton : public engine::Component {
public:
    /// The registered instance, or null.
    static T* Instance() { return instance_.get(); }
    /// Raised with each newly registered instance; late subscribers check Instance() first.
    static inline engine::Event<T&> onInstantiated;

protected:
    static void SetInstance(T* value) {
        if (!value) {
            instance_.reset();
            return;
        }
        T* registered = instance_.get();
        if (!registered) {
            instance_.reset(value);
            onInstantiated.raise(*value);
        } else if (registered != value) {
            engine::Runtime::current().destroy(static_cast<engine::Component&>(*value));
        }
    }
    /// Subclasses that override it call this first.
    void created() override { SetInstance(static_cast<T*>(this)); }
    void destroying() override {
        if (instance_.get() == static_cast<T*>(this)) instance_.reset();
    }

private:
    static inline engine::Ref<T> instance_;  ///< absent once the instance is destroyed
};

}  // namespace Orbin::Code::Extensions

#pragma once
// What a hand holds: the item's root transform, where the hand grips it, the pose it calls for,
// and its action on a tap while held.

#include "engine/scene/Transform.h"
#include "src/shared/ItemAnimationType.h"

namespace Tarvex::Runtime::CharacterSystem {

class InteractionController;

class IInteractable {
public:
    /// The item's root, moved and re-parented by the holder.
    virtual engine::Transform& ItemTransform() const = 0;
    /// Where a hand grips the item.
    virtual engine::Transform* GrabAnchor() const = 0;
    /// The kind of hand pose the item calls for.
    virtual ItemAnimationType Type() const = 0;
    /// The item's action when the holder taps while holding it.
    virtual void Interact(InteractionController& sender) = 0;

protected:
    ~IInteractable() = default;
};

}  // namespace Tarvex::Runtime::CharacterSystem

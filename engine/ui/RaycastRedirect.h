#pragma once
// Hands the pointer hits of the graphics on its own object to another object: the event system
// treats a hit here as a hit on `target`. A full-screen panel with it covers what lies between
// it and the target (the buttons of a lower canvas) while its touches still land where the
// target takes them. Without a live, active target the hit stays on this object; the target's
// own redirect is not followed.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class RaycastRedirect : public Component {
public:
    Ref<SceneObject> target;  ///< the object that takes this object's hits

    static void describe(Fields<RaycastRedirect>& f) { f.add("target", &RaycastRedirect::target); }
};

}  // namespace engine

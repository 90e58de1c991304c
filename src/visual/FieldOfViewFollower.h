#pragma once
// Keeps the camera on its object at another camera's field of view: the hand camera, drawn over
// the gameplay camera, follows its zoom so a held thing is drawn where the world would draw it
// and does not jump as it passes from one camera to the other (grabbed or thrown).
//
// Order: copies in afterUpdate(); the gameplay camera's field of view is written in the same
// phase, so the overlay may trail it by one frame's glide.

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Orbin::CameraSystem {

class FieldOfViewFollower final : public engine::Component {
public:
    engine::Ref<engine::Camera> source;  ///< the camera whose field of view is followed

    static void describe(engine::Fields<FieldOfViewFollower>& f) { f.add("source", &FieldOfViewFollower::source); }

protected:
    void created() override;
    void afterUpdate() override;

private:
    engine::Ref<engine::Camera> camera_;  ///< on the same object, taken at creation
    bool reported_ = false;               ///< a missing source was logged
};

}  // namespace Orbin::CameraSystem

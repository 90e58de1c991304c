#pragma once
// Holds the game's two cameras: the gameplay camera (lent to the character each level) and the
// result camera, each with its render-pipeline settings.

#include "engine/core/Ref.h"
#include "engine/render/CameraData.h"
#include "src/shared/SceneSingleton.h"

namespace Orbin::CameraSystem {

class CameraManager final : public Orbin::Code::Extensions::SceneSingleton<CameraManager> {
public:
    engine::Ref<engine::Camera> gameplayCamera;    ///< the first-person view
    engine::Ref<engine::Camera> resultCamera;      ///< draws the result window
    engine::Ref<engine::CameraData> gameplayData;  ///< holds the gameplay camera's stack
    engine::Ref<engine::CameraData> resultData;    ///< holds the result camera's render type

    static void describe(engine::Fields<CameraManager>& f) {
        f.add("gameplayCamera", &CameraManager::gameplayCamera);
        f.add("resultCamera", &CameraManager::resultCamera);
        f.add("gameplayData", &CameraManager::gameplayData);
        f.add("resultData", &CameraManager::resultData);
    }

    engine::Camera* GameplayCamera() const { return gameplayCamera.get(); }
    engine::Camera* ResultCamera() const { return resultCamera.get(); }
    engine::CameraData* GameplayCameraData() const { return gameplayData.get(); }
    engine::CameraData* ResultCameraData() const { return resultData.get(); }
};

}  // namespace Orbin::CameraSystem

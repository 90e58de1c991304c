#pragma once
// A camera: vertical field of view, aspect from the screen, clip planes, and the conversions
// between screen pixels (origin bottom left) and the world. It looks along its transform's +Z.

#include "engine/math/Mat4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/LayerMask.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;     ///< vertical, degrees
    float nearClipPlane = 0.3f;    ///< metres
    float farClipPlane = 1000.0f;  ///< metres
    float depth = 0.0f;            ///< base cameras draw in increasing depth
    LayerMask cullingMask;         ///< the layers it draws: a renderer on another layer is left out (default all)

    static void describe(Fields<Camera>& f) {
        f.add("fieldOfView", &Camera::fieldOfView);
        f.add("nearClipPlane", &Camera::nearClipPlane);
        f.add("farClipPlane", &Camera::farClipPlane);
        f.add("depth", &Camera::depth);
        f.add("cullingMask", &Camera::cullingMask);
    }

    /// Screen width over height.
    float aspect() const;
    /// From the point on the near plane under the pixel, away from the camera.
    Ray screenPointToRay(const Vec2& pixel) const;
    /// The world point under the pixel at `depth` metres in front of the camera (z of the input).
    Vec3 screenToWorldPoint(const Vec3& pixelAndDepth) const;
    /// Pixel position and depth of a world point (depth ≤ 0: behind the camera).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Mat4 projection() const;
    /// From the world to the camera's simulated pose (the one the conversions above use).
    Mat4 view() const;
    /// Where the camera is drawn from: its pose between physics steps when it rides something
    /// the physics moves (see DrawnPoses), else its transform's.
    Vec3 drawnPosition() const;
    Quat drawnRotation() const;
    /// From the world to the drawn pose: what the render system draws and culls with.
    Mat4 drawnView() const;

protected:
    // Join and leave the render system's cameras; an override must call these.
    void enabled() override;
    void disabled() override;
    void destroying() override;

private:
    /// The camera-space direction (z = 1) under a pixel.
    Vec3 viewDirection(const Vec2& pixel) const;
};

}  // namespace engine

#pragma once
// A ribbon behind a moving transform: a point is added when the object has moved
// minVertexDistance, and each point lives `time` scaled seconds, fading as it ages. It keeps
// fading after its object stops moving or is detached.

#include <vector>

#include "engine/render/DynamicGeometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;

class TrailRenderer : public Renderer {
public:
    float time = 0.5f;                ///< lifetime of a trail point, scaled seconds
    float width = 0.05f;              ///< metres at the head
    Color color = Color::white();     ///< at the head; alpha falls to 0 at the tail
    float minVertexDistance = 0.05f;  ///< metres between points
    bool emitting = true;             ///< adds points while true

    static void describe(Fields<TrailRenderer>& f);

    struct Point {
        Vec3 position;  ///< world space
        float age;      ///< scaled seconds
    };
    const std::vector<Point>& points() const { return points_; }
    void clear() { points_.clear(); }

    Bounds worldBounds() const override;
    /// A camera-facing ribbon through the points.
    void buildGeometry(const Camera& camera, DynamicGeometry& out) const;

protected:
    void update() override;

private:
    std::vector<Point> points_;  ///< oldest first
};

}  // namespace engine

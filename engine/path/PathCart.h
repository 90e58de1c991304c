#pragma once
// A cart that rides a WaypointPath: its object sits at its path position, turned to face along
// the path. Writing the position places the object at once, so readers later in the same
// frame see the new pose.

#include "engine/core/Ref.h"
#include "engine/path/WaypointPath.h"

namespace engine {

class PathCart : public Component {
public:
    Ref<WaypointPath> path;  ///< the path it rides
    float position = 0.0f;   ///< path units
    float speed = 0.0f;      ///< path units per scaled second; the guide cart keeps 0

    static void describe(Fields<PathCart>& f) {
        f.add("path", &PathCart::path);
        f.add("position", &PathCart::position);
        f.add("speed", &PathCart::speed);
    }

    void setPosition(float pos);

private:
    void started() override { place(); }
    void update() override;
    /// Puts the object on the path; a cart without a path is logged and stays put.
    void place();
};

}  // namespace engine

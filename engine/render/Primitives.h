#pragma once
// The four built-in shapes. Their proportions match the colliders the physics module gives them:
// sphere diameter 1; capsule height 2 and diameter 1 along Y; cylinder height 2, diameter 1 along
// Y; cube 1 × 1 × 1; all centred on the origin.

#include <functional>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class SceneObject;
class Transform;

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3 };

class Primitives {
public:
    /// The shared mesh of a shape (made once).
    static std::shared_ptr<Mesh> mesh(PrimitiveType type);
    /// The default lit white material.
    static std::shared_ptr<Material> defaultMaterial();
    /// A new live object with a MeshFilter and MeshRenderer of the shape, in the active scene
    /// (or under `parent`). A collider is added by the physics module when it is present.
    static SceneObject& create(PrimitiveType type, Transform* parent = nullptr);

    /// Called by create() on each new object, last; the physics module sets it to add colliders
    /// (render does not depend on physics). An empty function adds nothing.
    using Decorator = std::function<void(SceneObject&, PrimitiveType)>;
    static void setDecorator(Decorator decorator);
};

}  // namespace engine

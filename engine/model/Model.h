#pragma once
// A model read from a glTF 2.0 file (.glb or .gltf): meshes with their materials, the node tree,
// skins and animation clips, already in engine space (X mirrored, see ModelMirror.h).
//
// As content a model is a data asset by path, "models/Humanoid.glb"; "models/Humanoid.glb#Run"
// is its clip "Run". Scene and template objects with "model" get its nodes as children
// (ModelObjects.h).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/DataAsset.h"

namespace engine {

/// One glTF node: an object of the model.
struct ModelNode {
    std::string name;                   ///< the object's name ("Node <index>" when the file has none)
    int parent = -1;                    ///< node index, -1 for a root
    std::vector<int> children;          ///< node indices, in file order
    Vec3 position{0, 0, 0};             ///< local, engine space
    Quat rotation = Quat::identity();   ///< local, engine space
    Vec3 scale{1, 1, 1};                ///< local
    int mesh = -1;                      ///< into Model::meshes, or -1
    int skin = -1;                      ///< into Model::skins, or -1
};

/// A mesh with one material per submesh (one submesh per glTF primitive).
struct ModelMesh {
    std::shared_ptr<Mesh> mesh;                        ///< streams in engine space
    std::vector<std::shared_ptr<Material>> materials;  ///< per submesh
};

/// The joints of a skin; their inverse bind matrices are the bind poses of the meshes it skins.
struct ModelSkin {
    std::string name;         ///< from the file
    std::vector<int> joints;  ///< node indices, in bone order
    int rootBone = -1;        ///< the skeleton root: the file's "skeleton", else the top joint
};

class Model : public DataAsset {
public:
    std::vector<ModelNode> nodes;                         ///< every node of the file, in file order
    std::vector<int> roots;                               ///< the scene's root nodes, in order
    std::vector<ModelMesh> meshes;                        ///< by the nodes' mesh index
    std::vector<std::shared_ptr<Material>> materials;     ///< every material the meshes use
    std::vector<ModelSkin> skins;                         ///< by the nodes' skin index
    std::vector<std::shared_ptr<AnimationClip>> clips;    ///< in file order

    /// The clip of that name, or null.
    std::shared_ptr<AnimationClip> clip(std::string_view name) const;
    /// The index of the first node of that name, or -1.
    int findNode(std::string_view name) const;
    /// Vertices over every mesh.
    int vertexCount() const;
};

}  // namespace engine

// Animation clips of a glTF file: translation, rotation and scale channels with LINEAR or STEP
// keys. CUBICSPLINE is refused (our model script writes LINEAR and STEP only); morph-target
// "weights" channels are skipped, the engine has no morph targets.

#include "engine/model/GltfParts.h"
#include "engine/model/ModelMirror.h"

namespace engine {

// Adds one clip per glTF animation to out. The nodes of out must already be filled in glTF order
// and its source set, because channels look up their target by node index and clips build their
// source from it. A failure throws and leaves the clips finished so far in out.
void readAnimations(const GltfAccessors& in, Model& out) {
    const auto& animations = in.gltf().animations;
    for (std::size_t a = 0; a < animations.size(); ++a) {
        const tinygltf::Animation& g = animations[a];
        auto clip = std::make_shared<AnimationClip>();
        // The made-up name uses the index, e.g. "Animation 0"; if another animation really has
        // that name, the duplicate check below refuses the file.
        clip->name = g.name.empty() ? "Animation " + std::to_string(a) : g.name;
        clip->setSource(out.source() + "#" + clip->name);
        for (std::size_t c = 0; c < g.channels.size(); ++c) {
            const tinygltf::AnimationChannel& gc = g.channels[c];
            const std::string what = "animation \"" + clip->name + "\" channel " + std::to_string(c);
            // Skipped before its node, sampler and keys are looked at, so faults in those do not
            // fail the file. A clip with nothing but weights is still added, without channels.
            if (gc.target_path == "weights") continue;
            AnimationChannel ch;
            if (gc.target_path == "translation") {
                ch.path = ChannelPath::translation;
            } else if (gc.target_path == "rotation") {
                ch.path = ChannelPath::rotation;
            } else if (gc.target_path == "scale") {
                ch.path = ChannelPath::scale;
            } else {
                in.fail(what + ": unknown target path \"" + gc.target_path + "\"");
            }
            if (gc.target_node < 0 || gc.target_node >= static_cast<int>(out.nodes.size())) {
                in.fail(what + ": targets node " + std::to_string(gc.target_node) + ", which does not exist");
            }
            // The channel keeps the node's name, not its index.
            ch.target = out.nodes[static_cast<std::size_t>(gc.target_node)].name;
            if (gc.sampler < 0 || gc.sampler >= static_cast<int>(g.samplers.size())) {
                in.fail(what + ": sampler " + std::to_string(gc.sampler) + " does not exist");
            }
            const tinygltf::AnimationSampler& s = g.samplers[static_cast<std::size_t>(gc.sampler)];
            if (s.interpolation == "LINEAR") {
                ch.interpolation = KeyInterpolation::linear;
            } else if (s.interpolation == "STEP") {
                ch.interpolation = KeyInterpolation::step;
            } else if (s.interpolation == "CUBICSPLINE") {
                in.fail(what + ": CUBICSPLINE keys are not supported (export LINEAR or STEP)");
            } else {
                in.fail(what + ": unknown interpolation \"" + s.interpolation + "\"");
            }
            ch.times = in.floats(s.input, {TINYGLTF_TYPE_SCALAR}, what + " key times");
            if (ch.times.empty()) in.fail(what + ": has no keys");
            // Times must rise strictly: 0, 0.5, 0.5 fails at key 2. Each pair of neighbouring keys
            // is therefore a positive time apart.
            for (std::size_t k = 1; k < ch.times.size(); ++k) {
                if (!(ch.times[k] > ch.times[k - 1])) in.fail(what + ": key times are not ascending at key " + std::to_string(k));
            }
            if (ch.path == ChannelPath::rotation) {
                // Rotations may be stored as normalised integers; key times, translations and
                // scales must be floats.
                const std::vector<float> v = in.floats(s.output, {TINYGLTF_TYPE_VEC4}, what + " rotations", true);
                if (v.size() / 4 != ch.times.size()) in.fail(what + ": has " + std::to_string(v.size() / 4) + " rotations for " + std::to_string(ch.times.size()) + " key times");
                for (std::size_t k = 0; k < ch.times.size(); ++k) {
                    const Quat q{v[k * 4], v[k * 4 + 1], v[k * 4 + 2], v[k * 4 + 3]};
                    // The squared length is tested, so the limit is a length of about 1e-6;
                    // anything shorter has no usable direction to normalise.
                    if (!(dot(q, q) > 1e-12f)) in.fail(what + ": key " + std::to_string(k) + " is a zero quaternion");
                    // Normalised first, since rounding in integer storage leaves quaternions
                    // slightly off unit length, then mirrored to match the mirrored translations.
                    ch.rotations.push_back(mirror::rotation(normalized(q)));
                }
            } else {
                const std::vector<float> v = in.floats(s.output, {TINYGLTF_TYPE_VEC3}, what + " values");
                if (v.size() / 3 != ch.times.size()) in.fail(what + ": has " + std::to_string(v.size() / 3) + " values for " + std::to_string(ch.times.size()) + " key times");
                for (std::size_t k = 0; k < ch.times.size(); ++k) {
                    const Vec3 x{v[k * 3], v[k * 3 + 1], v[k * 3 + 2]};
                    // Only translations are mirrored; scale factors are sizes along the axes and
                    // have no direction to flip.
                    ch.vectors.push_back(ch.path == ChannelPath::translation ? mirror::point(x) : x);
                }
            }
            // A channel has filled either rotations or vectors, with one entry per key time.
            clip->channels.push_back(std::move(ch));
        }
        // Clip names must be unique within the model, and this compares with every clip already in
        // out, so it runs before the new one is added.
        for (const auto& other : out.clips) {
            if (other->name == clip->name) in.fail("two animations are named \"" + clip->name + "\"");
        }
        out.clips.push_back(std::move(clip));
    }
}

}  // namespace engine

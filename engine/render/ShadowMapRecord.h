#pragma once
// What the sun's depth map on the device was last drawn from (private to the renderer), so a
// frame whose casters are all where they were, drawn from the same sun and fit, keeps the map
// instead of drawing it again: the map would come out the same, texel for texel.
//
// A map is kept only while the device has drawn no other map since (its count of maps drawn is
// part of the record), so two base cameras, or a device made again, draw their own.

#include <cstdint>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/render/DrawList.h"

namespace engine {

struct ShadowPass;

class ShadowMapRecord {
public:
    /// Whether the map drawn last would come out the same from these casters and this pass.
    bool holds(const DrawList& casters, const ShadowPass& pass, std::uint64_t deviceMapsDrawn) const;
    /// Records the map just drawn (the device's count of maps drawn includes it).
    void keep(const DrawList& casters, const ShadowPass& pass, std::uint64_t deviceMapsDrawn, int triangles);
    /// Forgets the map (the next frame draws one).
    void clear() { valid_ = false; }
    /// Triangles the recorded map was drawn with.
    int triangles() const { return triangles_; }

private:
    /// What a group draws into the map with: its mesh as uploaded and its copies' place.
    struct GroupKey {
        std::uint64_t mesh = 0;            ///< serial
        std::uint64_t meshVersion = 0;     ///< device copy generation
        std::uint64_t streams = 0;         ///< serial, 0 for none
        std::uint64_t streamsVersion = 0;  ///< device copy generation
        std::int64_t submesh = 0;          ///< triangle list
        std::uint32_t firstInstance = 0;   ///< into the instances
        std::uint32_t instanceCount = 0;   ///< copies
        std::uint32_t kind = 0;            ///< program, blended and skinned
        bool operator==(const GroupKey&) const = default;
    };
    static void keysOf(const DrawList& casters, std::vector<GroupKey>& out);

    bool valid_ = false;                ///< a map was recorded
    std::uint64_t mapsDrawn_ = 0;       ///< the device's count when it was drawn
    Mat4 viewProjection_;               ///< of the map
    int resolution_ = 0;                ///< texels a side
    float bias_ = 0;                    ///< depth offset
    int triangles_ = 0;                 ///< drawn into it
    std::vector<GroupKey> groups_;      ///< what was drawn
    std::vector<DrawInstance> instances_;  ///< where
    std::vector<Mat4> palette_;         ///< skinned casters' bones
    mutable std::vector<GroupKey> scratch_;  ///< keys of the casters being compared
};

}  // namespace engine

#pragma once
// Device copies of textures (private to the renderer), made on first use and remade when a
// texture's version changes; copies of textures that are gone are freed by sweep().

#include <cstdint>
#include <map>
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class GlTextureCache {
public:
    /// The GL texture for `texture` (null: white), up to date and bound to nothing.
    unsigned get(const std::shared_ptr<Texture>& texture);
    /// Frees the copies of textures that no longer exist.
    void sweep();
    /// Frees every copy (the context must still be current).
    void release();

private:
    struct Entry {
        std::weak_ptr<Texture> texture;  ///< what it was made from
        std::uint64_t version = 0;       ///< texture->version() when made
        bool smooth = true;              ///< filtering it was made with
        unsigned id = 0;                 ///< GL texture
    };

    std::map<const Texture*, Entry> entries_;  ///< by texture
};

}  // namespace engine

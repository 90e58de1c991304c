/*
 * Maps a texture's address to a GL name and a record of what was uploaded under it. get() compares
 * that record with the live texture and uploads again on any difference, while sweep() and
 * release() give the names back. All of them can issue GL calls, so the context that made the
 * names has to be current.
 */
#include "engine/render/GlTextureCache.h"

#include <epoxy/gl.h>

namespace engine {

unsigned GlTextureCache::get(const std::shared_ptr<Texture>& given) {
    const std::shared_ptr<Texture>& texture = given ? given : Texture::white();
    Entry& e = entries_[texture.get()];
    // A new texture can land on the address of a dead one; the weak pointer tells them apart, and
    // the upload then reuses the old GL name.
    const bool same = e.id && e.texture.lock() == texture;
    // Filtering is compared besides the version, so switching smooth alone also remakes the copy.
    if (same && e.version == texture->version() && e.smooth == texture->smooth) return e.id;

    if (!e.id) glGenTextures(1, &e.id);
    e.texture = texture;
    e.version = texture->version();
    e.smooth = texture->smooth;
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    const GLint filter = texture->smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return e.id;
}

void GlTextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextureCache::release() {
    for (auto& [key, e] : entries_) {
        if (e.id) glDeleteTextures(1, &e.id);
    }
    entries_.clear();
}

}  // namespace engine

#pragma once
// Screen-space quads and text in pixels (origin bottom left), drawn over the 3D image in the
// order they were added. The UI, the immediate-mode GUI and the stats overlay draw with it.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture.h"

namespace engine {

class Font;

/// A rectangle in pixels.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

class Batch2D {
public:
    struct Vertex {
        Vec2 position;  ///< pixels
        Vec2 uv;        ///< texture coordinates
        Color color;    ///< tint
    };
    /// A run of triangles drawn with one texture.
    struct Command {
        std::shared_ptr<Texture> texture;  ///< null: white
        std::uint32_t firstIndex = 0;      ///< into indices()
        std::uint32_t indexCount = 0;      ///< a multiple of 3
    };

    void clear();
    /// A tinted rectangle (texture null: flat colour), uv (0,0)-(1,1) unless given.
    void addQuad(const Rect& rect, const Color& color, std::shared_ptr<Texture> texture = nullptr,
                 const Rect& uv = Rect{0, 0, 1, 1});
    /// Text with its baseline starting at `origin` (each glyph on a whole pixel), drawn from the
    /// font's face for that height; '\n' starts a new line below. Returns the size drawn.
    Vec2 addText(const Font& font, std::string_view text, const Vec2& origin, float pixelHeight, const Color& color);
    /// Everything another batch holds, after what this one holds (a layer that drew ahead of time).
    void append(const Batch2D& other);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }

private:
    void addTriangles(const std::shared_ptr<Texture>& texture, const Vertex* quad);

    std::vector<Vertex> vertices_;         ///< all quads
    std::vector<std::uint32_t> indices_;   ///< all triangles
    std::vector<Command> commands_;        ///< texture runs in order
};

/// Something that draws on the screen after the world: registered with the RenderSystem.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    /// Higher orders draw later (on top).
    virtual int screenOrder() const { return 0; }
    virtual void drawScreen(Batch2D& batch) = 0;
};

}  // namespace engine

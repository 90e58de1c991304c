#pragma once
// The device's GLSL programs and their uniform locations (private to the renderer).

namespace engine {

/// One linked program; a location of -1 is a uniform the program does not use.
struct GlProgram {
    unsigned id = 0;           ///< GL program name
    int viewProjection = -1;   ///< mat4: world to clip space
    int baseColor = -1;        ///< vec4: the material's base colour
    int lightDirection = -1;   ///< vec3: the way the light travels (unit)
    int lightColor = -1;       ///< vec3: light colour times intensity
    int ambient = -1;          ///< vec3: added to every lit surface
    int cameraPosition = -1;   ///< vec3: for the specular highlight
    int texture = -1;          ///< sampler2D on unit 0
    int viewport = -1;         ///< vec2: screen size in pixels (screen program)
    int palette = -1;          ///< sampler2D on unit 1: skinning matrices (skinned programs)
    int fog = -1;              ///< vec3: linear scale, linear offset, exponential density (per metre, base 2)
    int fogColor = -1;         ///< vec3: what far surfaces fade into
    int shadowMap = -1;        ///< sampler2DShadow on unit kShadowUnit: the sun's depth map (lit programs)
    int shadowMatrix = -1;     ///< mat4: world to the map's texture space
    int shadow = -1;           ///< vec4: strength, normal offset (m), unused, 1 / fade length
    int shadowFadeStart = -1;  ///< float: metres from the camera where shadows begin to fade
    int inverseViewProjection = -1;  ///< mat4: clip space to world (sky)
    int horizonColor = -1;     ///< vec3: the sky at the horizon
    int zenithColor = -1;      ///< vec3: the sky straight up
};

/// The texture unit of the sun's depth map.
constexpr int kShadowUnit = 2;

/// Matrices in one row of the palette texture (three RGBA32F texels each).
constexpr int kPaletteMatrices = 340;

class GlShaders {
public:
    /// Compiles and links every program for the current context (desktop GL 3.3 core or
    /// GLES 3.0); throws std::runtime_error with the driver's log when one fails.
    void build(bool desktop);
    /// Deletes the programs (the context must still be current).
    void release();

    GlProgram lit;      ///< meshes: directional light, ambient, specular ("Lit", "VertexColor")
    GlProgram unlit;    ///< meshes: base colour times vertex colour ("Unlit", "Particle" meshes)
    GlProgram litSkinned;    ///< lit, posed by a bone palette (skinned meshes)
    GlProgram unlitSkinned;  ///< unlit, posed by a bone palette (skinned meshes)
    GlProgram litFlat;         ///< lit, each face's normal from its slopes on screen (flat-shaded meshes)
    GlProgram litSkinnedFlat;  ///< lit flat, posed by a bone palette
    // The four lit programs above with the sun's shadow, drawn when the camera has a shadow map.
    GlProgram litShadowed;             ///< lit, shadowed
    GlProgram litSkinnedShadowed;      ///< lit skinned, shadowed
    GlProgram litFlatShadowed;         ///< lit flat, shadowed
    GlProgram litSkinnedFlatShadowed;  ///< lit skinned flat, shadowed
    GlProgram sprite;   ///< meshes: texture times colour ("Sprite")
    GlProgram depth;         ///< meshes into the sun's depth map
    GlProgram depthSkinned;  ///< skinned meshes into the sun's depth map
    GlProgram sky;           ///< the sky's gradient behind everything
    GlProgram dynamic;  ///< particles and trails: world-space vertices, texture times colour
    GlProgram screen;   ///< screen layers: pixel positions, texture times colour
};

}  // namespace engine

/*
 * Builds the renderer's GLSL programs from a handful of shader bodies, which are specialised by
 * preprocessor defines rather than written out once per variant. build() hands each pair of bodies
 * to link(), which puts the dialect header and the defines in front of both stages, compiles them,
 * links them, looks up the uniforms and assigns the texture units. A failure at any step throws
 * with the driver's log, and build() then deletes whatever it had already linked. The mesh
 * programs and the depth programs share one vertex body, so a mesh is posed alike in the picture
 * and in the shadow map.
 */
#include "engine/render/GlShaders.h"

#include <epoxy/gl.h>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// The one place the GLSL dialect is chosen; the bodies below stay within what both accept.
constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLSL ES gives fragment shaders no default float precision, and a uniform used by both stages,
// such as uCameraPosition, must have the same precision in each. These lines settle both. They
// don't cover samplers, so the palette and the shadow map state highp where they are declared.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Meshes: per-vertex streams 0-4, per-instance model matrix 5-8, tint 9, and 10: the palette run
// and whether shadows fall on it. The skinned variant reads the palette run and the vertex's bone indices
// (11) and weights (12), and poses the vertex by the formula of Skinning.h: the blend of the
// palette matrices of its bones with a weight above 0 and an index below the bone count, divided
// by the sum of those weights; with none, the renderer's own matrix (the run's last). The palette
// is a float texture of three texels a matrix (its first three rows), kPaletteMatrices a row.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aUv2;
layout(location = 5) in vec4 aModel0;
layout(location = 6) in vec4 aModel1;
layout(location = 7) in vec4 aModel2;
layout(location = 8) in vec4 aModel3;
layout(location = 9) in vec4 aTint;
// The instance's palette run (x: first matrix, y: bone count) and whether shadows fall on it (z).
layout(location = 10) in vec3 aPalette;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec3 vToCamera;
#ifndef FLAT
out vec3 vNormal;
#endif
out vec4 vColor;
out vec2 vUv;
out vec4 vSpec;
out float vReceives;
#ifdef SKINNED
layout(location = 11) in vec4 aBones;
layout(location = 12) in vec4 aWeights;
uniform highp sampler2D uPalette;
vec4 skinRow0;
vec4 skinRow1;
vec4 skinRow2;
float skinTotal;
void addBone(int bone, float weight) {
    int at = int(aPalette.x + 0.5) + bone;
    ivec2 texel = ivec2((at % PALETTE_ROW) * 3, at / PALETTE_ROW);
    skinRow0 += weight * texelFetch(uPalette, texel, 0);
    skinRow1 += weight * texelFetch(uPalette, texel + ivec2(1, 0), 0);
    skinRow2 += weight * texelFetch(uPalette, texel + ivec2(2, 0), 0);
    skinTotal += weight;
}
void addWeight(float bone, float weight, int bones) {
    int index = int(floor(bone + 0.5));
    if (weight > 0.0 && index >= 0 && index < bones) addBone(index, weight);
}
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
#ifdef SKINNED
    skinRow0 = vec4(0.0);
    skinRow1 = vec4(0.0);
    skinRow2 = vec4(0.0);
    skinTotal = 0.0;
    int bones = int(aPalette.y + 0.5);
    // The device copy puts the weights above 0 first, so the loops run as far as a vertex
    // needs (one bone for a rigid body part) and skip the fall-back when no vertex needs it.
    int weighted = int(dot(vec4(greaterThan(aWeights, vec4(0.0))), vec4(1.0)) + 0.5);
    for (int k = 0; k < weighted; ++k) addWeight(aBones[k], aWeights[k], bones);
    int fallBack = skinTotal > 0.0 ? 0 : 1;
    for (int k = 0; k < fallBack; ++k) addBone(bones, 1.0);
    vec4 r0 = skinRow0 / skinTotal;
    vec4 r1 = skinRow1 / skinTotal;
    vec4 r2 = skinRow2 / skinTotal;
    vec4 p = vec4(aPosition, 1.0);
    vec3 skinned = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
#ifndef FLAT
    vec3 sx = vec3(r0.x, r1.x, r2.x);
    vec3 sy = vec3(r0.y, r1.y, r2.y);
    vec3 sz = vec3(r0.z, r1.z, r2.z);
    vec3 normal = sx * (aNormal.x / max(dot(sx, sx), 1e-12)) + sy * (aNormal.y / max(dot(sy, sy), 1e-12)) +
                  sz * (aNormal.z / max(dot(sz, sz), 1e-12));
#endif
#else
    vec3 skinned = aPosition;
    vec3 normal = aNormal;
#endif
    vec4 world = model * vec4(skinned, 1.0);
#ifndef FLAT
    // The inverse transpose of rotation times scale: each axis divided by its squared length.
    vec3 x = aModel0.xyz;
    vec3 y = aModel1.xyz;
    vec3 z = aModel2.xyz;
    vNormal = x * (normal.x / max(dot(x, x), 1e-12)) + y * (normal.y / max(dot(y, y), 1e-12)) +
              z * (normal.z / max(dot(z, z), 1e-12));
#endif
    // From the camera rather than the world's origin, so the slopes the flat programs take
    // keep their precision far from the origin.
    vToCamera = uCameraPosition - world.xyz;
    vColor = aColor * aTint;
    vUv = aUv;
    vSpec = aUv2;
    vReceives = aPalette.z;
    gl_Position = uViewProjection * world;
}
)";

// Shared by every mesh program that writes colour. LIT adds the light, FLAT takes the normal from
// screen slopes instead of vNormal, SHADOWS (only meaningful with LIT) dims the sun, and TEXTURED
// multiplies in the texture. Shadow scales the diffuse and specular parts but not the ambient, so
// a fully shadowed surface keeps its ambient colour. With fading from 40 m over 10 m (w = 0.1), a
// shadow at 45 m has half its strength. Fog with x = 0.01 and y = -0.5 starts at 50 m, is half at
// 100 m and full at 150 m; it leaves alpha alone.
constexpr const char* kMeshFragment = R"(
in vec3 vToCamera;
#ifndef FLAT
in vec3 vNormal;
#endif
in vec4 vColor;
in vec2 vUv;
in vec4 vSpec;
in float vReceives;
uniform vec4 uBaseColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform sampler2D uTexture;
// Fog: the share of the horizon colour at distance d is max(clamp(d * x + y), 1 - exp2(-d * z)).
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 outColor;
#ifdef SHADOWS
// The sun's depth map, its matrix from the world to the map (x, y, depth in 0..1), and
// x: strength, y: metres along the normal the map is read at, z: unused, w: 1 / the distance
// over which shadows fade out; uShadowFadeStart: where they begin to.
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec4 uShadow;
uniform float uShadowFadeStart;
// How much of the sun reaches the point: 1 lit, 1 - strength fully shadowed. One comparison
// filtered over the four nearest texels (the map's linear filter) softens the edge over a texel;
// outside the map nothing is shadowed.
float sunLight(vec3 n, float distance) {
    float strength = uShadow.x * vReceives * (1.0 - clamp((distance - uShadowFadeStart) * uShadow.w, 0.0, 1.0));
    vec3 world = uCameraPosition - vToCamera + n * uShadow.y;
    vec3 at = (uShadowMatrix * vec4(world, 1.0)).xyz;
    vec2 inside = step(vec2(0.0), at.xy) * step(at.xy, vec2(1.0));
    return 1.0 - strength * inside.x * inside.y * (1.0 - texture(uShadowMap, at));
}
#endif
void main() {
    vec4 base = uBaseColor * vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#ifdef LIT
    vec3 toLight = -uLightDirection;
#ifdef FLAT
    // The face's normal from the slopes of the surface across the screen, turned to the camera
    // (only front faces are drawn).
    vec3 across = cross(dFdx(vToCamera), dFdy(vToCamera));
    float len = length(across);
    vec3 n = len > 0.0 ? across / len * sign(dot(across, vToCamera) + 1e-30) : toLight;
#else
    float len = length(vNormal);
    vec3 n = len > 1e-6 ? vNormal / len : toLight;
#endif
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 halfway = normalize(toLight + normalize(vToCamera));
    // The 32nd power by five squarings: pow() is a log and an exponential, which a software
    // rasteriser works out as long polynomials in every fragment (a sixth of a level's frame).
    float shine = max(dot(n, halfway), 0.0);
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine = diffuse > 0.0 ? shine : 0.0;
#ifdef SHADOWS
    float sun = sunLight(n, length(vToCamera));
#else
    float sun = 1.0;
#endif
    vec3 color = base.rgb * (uAmbient + uLightColor * (diffuse * sun)) + vSpec.rgb * uLightColor * (shine * sun);
#else
    vec3 color = base.rgb;
#endif
    float d = length(vToCamera);
    float fog = max(clamp(d * uFog.x + uFog.y, 0.0, 1.0), 1.0 - exp2(-d * uFog.z));
    outColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

// The sun's depth map: only the depth of what casts.
constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The sky: one triangle over the whole view at the far plane, behind everything drawn before it.
// Each corner carries the direction from the camera through it; the colour goes from the
// horizon's (at and below the horizon) to the zenith's (straight up), rising fast off the horizon.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vDirection;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root gives the fast rise: a direction with y = 0.25, about 14 degrees up, is already
// halfway to the zenith colour. The clamp keeps everything below the horizon at the horizon
// colour. The direction is normalised here, per fragment, because the interpolated vector reaches
// to the far plane and varies in length.
constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uHorizonColor;
uniform vec3 uZenithColor;
out vec4 outColor;
void main() {
    float up = clamp(normalize(vDirection).y, 0.0, 1.0);
    outColor = vec4(mix(uHorizonColor, uZenithColor, sqrt(up)), 1.0);
}
)";

// Vertices arrive in world space, so there is no model matrix. Colour is attribute 1 and UV
// attribute 2, unlike the mesh layout (2 and 3) and the reverse of the screen layout, so a vertex
// array made for one of these bodies doesn't fit another.
constexpr const char* kDynamicVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Maps pixels to clip space with the origin at the bottom left: in a 1280 x 720 viewport (0, 0)
// becomes (-1, -1), (640, 360) the centre and (1280, 720) becomes (1, 1). Both parts of uViewport
// must be above 0, as the position is divided by them.
constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Serves both the dynamic and the screen vertex bodies, which is why their outputs have the same
// names and types. It applies neither light nor fog, and the alpha is the product of the two
// alphas.
constexpr const char* kTexturedFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = vColor * texture(uTexture, vUv);
}
)";

// Returns a shader the caller must delete. On failure it deletes the shader itself and throws,
// with the program's name and the stage in the message so the variant can be told apart. GL copies
// the source text, so `source` may be a temporary.
GLuint compile(GLenum stage, const std::string& source, const char* name) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // A longer log is cut to fit, with its terminating zero kept.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("GL shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log);
    }
    return shader;
}

// Returns a linked program that the caller owns, with its sampler units set and no program left in
// use. `defines` must consist of whole lines ending in a newline, or be empty, because the body
// follows directly.
GlProgram link(bool desktop, const char* name, const char* defines, const char* vertex, const char* fragment) {
    // The header comes first because #version must precede everything else. Both stages get the
    // same defines, so that inputs such as vNormal are present or absent on both sides.
    const std::string header = std::string(desktop ? kDesktopHeader : kEsHeader) + defines;
    const GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, name);
    GLuint fs = 0;
    // The vertex shader is a bare GL name that nothing else would delete if the fragment stage
    // throws.
    try {
        fs = compile(GL_FRAGMENT_SHADER, header + fragment, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GlProgram p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // An attached shader is only marked here; GL frees it when the program goes, which also covers
    // the failed link below.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        glDeleteProgram(p.id);
        throw std::runtime_error(std::string("GL program ") + name + " does not link: " + log);
    }
    // Every name is asked of every program. One that is missing, or declared but unused like
    // uLightDirection in the unlit program, gives -1, and GL ignores a value set at -1. A new
    // uniform needs a field in GlProgram and a line here.
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.baseColor = glGetUniformLocation(p.id, "uBaseColor");
    p.lightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    p.viewport = glGetUniformLocation(p.id, "uViewport");
    p.palette = glGetUniformLocation(p.id, "uPalette");
    p.fog = glGetUniformLocation(p.id, "uFog");
    p.fogColor = glGetUniformLocation(p.id, "uFogColor");
    p.shadowMap = glGetUniformLocation(p.id, "uShadowMap");
    p.shadowMatrix = glGetUniformLocation(p.id, "uShadowMatrix");
    p.shadow = glGetUniformLocation(p.id, "uShadow");
    p.shadowFadeStart = glGetUniformLocation(p.id, "uShadowFadeStart");
    p.inverseViewProjection = glGetUniformLocation(p.id, "uInverseViewProjection");
    p.horizonColor = glGetUniformLocation(p.id, "uHorizonColor");
    p.zenithColor = glGetUniformLocation(p.id, "uZenithColor");
    // Sampler units are stored in the program, so setting them once is enough, but glUniform1i
    // acts on the program in use. Left alone, all samplers would read unit 0, and GL refuses to
    // draw when samplers of different types share a unit, as uPalette and uShadowMap would in the
    // shadowed skinned programs.
    glUseProgram(p.id);
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    if (p.palette >= 0) glUniform1i(p.palette, 1);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
    glUseProgram(0);
    return p;
}

}  // namespace

// Either all programs are built or none remain. The members are overwritten without being deleted,
// so call release() before building a second time.
void GlShaders::build(bool desktop) {
    try {
        // The shader finds a matrix by dividing by this row length, so the code filling the
        // palette must use the same constant. For a run starting at 338 with 3 bones, bone 2 is
        // matrix 340, at texel (0, 1), and the fall-back matrix is 341, at texel (3, 1). A run may
        // therefore cross rows, and it takes one matrix more than its bone count.
        const std::string skinned = "#define SKINNED 1\n#define PALETTE_ROW " + std::to_string(kPaletteMatrices) + "\n";
        lit = link(desktop, "lit", "#define LIT 1\n", kMeshVertex, kMeshFragment);
        unlit = link(desktop, "unlit", "", kMeshVertex, kMeshFragment);
        // The joined string lives until link() returns, which is long enough because link() copies
        // it into the header. Weights on bones outside the run are dropped and the rest rescaled:
        // 0.6 on a valid bone and 0.4 on an invalid one pose the vertex wholly by the first.
        litSkinned = link(desktop, "lit skinned", ("#define LIT 1\n" + skinned).c_str(), kMeshVertex, kMeshFragment);
        unlitSkinned = link(desktop, "unlit skinned", skinned.c_str(), kMeshVertex, kMeshFragment);
        // Only lit programs have flat variants, since the unlit colour doesn't depend on a normal.
        litFlat = link(desktop, "lit flat", "#define LIT 1\n#define FLAT 1\n", kMeshVertex, kMeshFragment);
        litSkinnedFlat = link(desktop, "lit skinned flat", ("#define LIT 1\n#define FLAT 1\n" + skinned).c_str(), kMeshVertex,
                              kMeshFragment);
        // These read vReceives from the third component of attribute 10, so even the unskinned
        // ones need that attribute supplied; at 0 no shadow falls on the instance.
        const std::string shadowed = "#define LIT 1\n#define SHADOWS 1\n";
        litShadowed = link(desktop, "lit shadowed", shadowed.c_str(), kMeshVertex, kMeshFragment);
        litSkinnedShadowed = link(desktop, "lit skinned shadowed", (shadowed + skinned).c_str(), kMeshVertex, kMeshFragment);
        litFlatShadowed = link(desktop, "lit flat shadowed", (shadowed + "#define FLAT 1\n").c_str(), kMeshVertex, kMeshFragment);
        litSkinnedFlatShadowed = link(desktop, "lit skinned flat shadowed", (shadowed + "#define FLAT 1\n" + skinned).c_str(),
                                      kMeshVertex, kMeshFragment);
        // Textured but not lit; fog still applies, as it does to all programs using the mesh
        // fragment body.
        sprite = link(desktop, "sprite", "#define TEXTURED 1\n", kMeshVertex, kMeshFragment);
        // FLAT is set here just to leave out the normal calculations, as only depth is written.
        // The view drawn is whichever matrix is put in uViewProjection.
        depth = link(desktop, "depth", "#define FLAT 1\n", kMeshVertex, kDepthFragment);
        depthSkinned = link(desktop, "depth skinned", ("#define FLAT 1\n" + skinned).c_str(), kMeshVertex, kDepthFragment);
        // The corners come from gl_VertexID, so a draw of three vertices needs no vertex buffer.
        // They lie at depth 1 exactly, so over a buffer cleared to 1 the depth test must pass on
        // equal.
        sky = link(desktop, "sky", "", kSkyVertex, kSkyFragment);
        dynamic = link(desktop, "dynamic", "", kDynamicVertex, kTexturedFragment);
        screen = link(desktop, "screen", "", kScreenVertex, kTexturedFragment);
    } catch (...) {
        // The program that failed was never assigned, so its member still has id 0 and release()
        // passes over it.
        release();
        throw;
    }
}

// Also build()'s clean-up, so it must cope with a partly built set. Resetting each entry puts its
// locations back to -1 and its id to 0, which makes a second call do nothing. A program added to
// the class has to be added to this list, or it is never deleted.
void GlShaders::release() {
    for (GlProgram* p : {&lit, &unlit, &litSkinned, &unlitSkinned, &litFlat, &litSkinnedFlat, &litShadowed, &litSkinnedShadowed,
                          &litFlatShadowed, &litSkinnedFlatShadowed, &sprite, &depth, &depthSkinned, &sky, &dynamic, &screen}) {
        if (p->id) glDeleteProgram(p->id);
        *p = GlProgram{};
    }
}

}  // namespace engine

#include "engine/render/GlShaders.h"

#include <epoxy/gl.h>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// The one place the GLSL dialect is chosen; the bodies below stay within what both accept.
constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Meshes: per-vertex streams 0-4, per-instance model matrix 5-8 and tint 9.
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
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vSpec;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of rotation times scale: each axis divided by its squared length.
    vec3 x = aModel0.xyz;
    vec3 y = aModel1.xyz;
    vec3 z = aModel2.xyz;
    vNormal = x * (aNormal.x / max(dot(x, x), 1e-12)) + y * (aNormal.y / max(dot(y, y), 1e-12)) +
              z * (aNormal.z / max(dot(z, z), 1e-12));
    vWorld = world.xyz;
    vColor = aColor * aTint;
    vUv = aUv;
    vSpec = aUv2;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vSpec;
uniform vec4 uBaseColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    vec4 base = uBaseColor * vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#ifdef LIT
    vec3 toLight = -uLightDirection;
    float len = length(vNormal);
    vec3 n = len > 1e-6 ? vNormal / len : toLight;
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 halfway = normalize(toLight + normalize(uCameraPosition - vWorld));
    float shine = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), 32.0) : 0.0;
    outColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse) + vSpec.rgb * uLightColor * shine, base.a);
#else
    outColor = base;
#endif
}
)";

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

constexpr const char* kTexturedFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = vColor * texture(uTexture, vUv);
}
)";

GLuint compile(GLenum stage, const std::string& source, const char* name) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("GL shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log);
    }
    return shader;
}

GlProgram link(bool desktop, const char* name, const char* defines, const char* vertex, const char* fragment) {
    const std::string header = std::string(desktop ? kDesktopHeader : kEsHeader) + defines;
    const GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, name);
    GLuint fs = 0;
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
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.baseColor = glGetUniformLocation(p.id, "uBaseColor");
    p.lightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    p.viewport = glGetUniformLocation(p.id, "uViewport");
    glUseProgram(p.id);
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    glUseProgram(0);
    return p;
}

}  // namespace

void GlShaders::build(bool desktop) {
    try {
        lit = link(desktop, "lit", "#define LIT 1\n", kMeshVertex, kMeshFragment);
        unlit = link(desktop, "unlit", "", kMeshVertex, kMeshFragment);
        sprite = link(desktop, "sprite", "#define TEXTURED 1\n", kMeshVertex, kMeshFragment);
        dynamic = link(desktop, "dynamic", "", kDynamicVertex, kTexturedFragment);
        screen = link(desktop, "screen", "", kScreenVertex, kTexturedFragment);
    } catch (...) {
        release();
        throw;
    }
}

void GlShaders::release() {
    for (GlProgram* p : {&lit, &unlit, &sprite, &dynamic, &screen}) {
        if (p->id) glDeleteProgram(p->id);
        *p = GlProgram{};
    }
}

}  // namespace engine

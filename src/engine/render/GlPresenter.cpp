#include "engine/render/GlPresenter.h"

#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/AssetNames.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleDraw.h"
#include "engine/scene/Drawable.h"
#include "engine/scene/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiElements.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <filesystem>
#include <stb_image.h>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {

namespace {

// Each shader is written once in the common part of GLSL 3.30 and GLSL ES 3.00; the header that names the
// language goes in front when it is built.
const char* const kDesktopHeader = "#version 330 core\n";
const char* const kEmbeddedHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform mat4 u_shadowMatrix; // world to the shadow map's texture coordinates and depth
uniform vec4 u_textureTransform; // scale in xy, offset in zw
out vec3 v_normal;
out vec4 v_shadowPosition;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv * u_textureTransform.xy + u_textureTransform.zw;
    v_shadowPosition = u_shadowMatrix * world;
    gl_Position = u_viewProjection * world;
}
)";

const char* const kLitFragment = R"(
in vec3 v_normal;
in vec4 v_shadowPosition;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture; // white where the surface has no texture
uniform vec3 u_lightDirection; // the way the light travels
uniform vec3 u_lightColor;     // colour times intensity
uniform vec3 u_ambient;
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowStrength; // 0: no shadow map this frame
layout(location = 0) out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_lightDirection), 0.0);
    vec3 p = v_shadowPosition.xyz / v_shadowPosition.w;
    if (u_shadowStrength > 0.0 && diffuse > 0.0 && all(greaterThanEqual(p, vec3(0.0))) &&
        all(lessThanEqual(p, vec3(1.0)))) {
        float bias = 0.0015 + 0.003 * (1.0 - diffuse);
        float reached = texture(u_shadowMap, vec3(p.xy, p.z - bias));
        diffuse *= mix(1.0, reached, u_shadowStrength);
    }
    vec4 surface = u_color * texture(u_texture, v_uv);
    o_color = vec4(surface.rgb * (u_ambient + u_lightColor * diffuse), surface.a);
}
)";

// Depth only, seen from the light.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
void main() {
    gl_Position = u_viewProjection * (u_model * vec4(a_position, 1.0));
}
)";

const char* const kShadowFragment = R"(
void main() {
}
)";

// Particles: one square per instance, turned to face the camera (u_right and u_up are the camera's axes in
// the world), unlit, a soft round spot in the particle's colour: full at the centre, nothing at the rim.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;     // -1 to 1 across the square
layout(location = 1) in vec4 a_centreSize; // per particle: centre, side
layout(location = 2) in vec4 a_color;      // per particle
uniform mat4 u_viewProjection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
    v_corner = a_corner;
    v_color = a_color;
    vec3 world = a_centreSize.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (0.5 * a_centreSize.w);
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    float r2 = dot(v_corner, v_corner);
    if (r2 >= 1.0) discard;
    float soft = (1.0 - r2) * (1.0 - r2);
    o_color = vec4(v_color.rgb, v_color.a * soft);
}
)";

// The user interface, in window pixels from the bottom left. `a_local` runs 0 to 1 across the element's
// rectangle, for the radial fill: with u_fill >= 0 only that share of a full turn shows, clockwise from the
// top. An alpha atlas (the text) keeps its coverage in the red channel.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
uniform vec2 u_screen;
out vec2 v_uv;
out vec2 v_local;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 v_uv;
in vec2 v_local;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform float u_alphaAtlas;
uniform float u_fill;
layout(location = 0) out vec4 o_color;
void main() {
    if (u_fill >= 0.0) {
        vec2 d = v_local - vec2(0.5);
        float turn = atan(d.x, d.y) / 6.28318531;
        if (turn < 0.0) turn += 1.0;
        if (turn > u_fill) discard;
    }
    vec4 t = texture(u_texture, v_uv);
    if (u_alphaAtlas > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    o_color = u_color * t;
}
)";

constexpr int kMaxFontPixels = 160;

// Pixels along each side of the shadow map.
constexpr int kShadowMapSize = 2048;
// How far from the viewing camera shadows reach, in metres.
constexpr float kShadowDistance = 90;

// Share of the material colour that shows without direct light.
constexpr float kAmbient = 0.35f;
const Color kUnpainted{0.8f, 0.8f, 0.8f, 1.0f};
// The material property whose texture offset and scale place the main texture.
constexpr std::string_view kMainTextureProperty = "_BaseMap";

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool indexed = false;
    bool hasUv = false;
    bool used = false;
};

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct UiVertex {
    float position[2];
    float uv[2];
    float local[2];
};

// An RGBA picture, rows from the top, made by name for the textures that have no file.
struct Pixels {
    int width = 1, height = 1;
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(4, 255);
};

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise on a grid of `cell` pixels that wraps around `size`, 0 to 1.
float valueNoise(int x, int y, int cell, int size, std::uint32_t seed) {
    const int cells = size / cell;
    const int cx = x / cell, cy = y / cell;
    const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
    const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
    auto at = [&](int i, int j) {
        return static_cast<float>(
                   hash(static_cast<std::uint32_t>(i % cells), static_cast<std::uint32_t>(j % cells), seed) &
                   0xffff) /
               65535.0f;
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
    const float bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// The textures the game draws without a file: a checker board, ground, a camouflage pattern and track
// links. The same name always gives the same pixels; any other name is plain white.
Pixels proceduralTexture(const std::string& name) {
    Pixels p;
    auto make = [&](int size, auto&& colourAt) {
        p.width = p.height = size;
        p.rgba.assign(static_cast<std::size_t>(size) * size * 4, 255);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Color c = colourAt(x, y);
                std::uint8_t* o = p.rgba.data() + (static_cast<std::size_t>(y) * size + x) * 4;
                o[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
                o[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
                o[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            }
    };
    if (name == "checker") {
        // 8 × 8 squares, white and dark grey, white at the top left.
        make(64, [](int x, int y) {
            return ((x / 8 + y / 8) % 2 == 0) ? Color{1, 1, 1, 1} : Color{0.25f, 0.25f, 0.25f, 1};
        });
    } else if (name == "ground") {
        make(128, [](int x, int y) {
            const float n = 0.6f * valueNoise(x, y, 16, 128, 1) + 0.4f * valueNoise(x, y, 4, 128, 2);
            return Color{0.32f + 0.18f * n, 0.36f + 0.2f * n, 0.2f + 0.08f * n, 1};
        });
    } else if (name == "camouflage") {
        make(128, [](int x, int y) {
            const float n = 0.75f * valueNoise(x, y, 32, 128, 3) + 0.25f * valueNoise(x, y, 8, 128, 4);
            if (n < 0.4f) return Color{0.24f, 0.28f, 0.16f, 1};
            if (n < 0.6f) return Color{0.45f, 0.42f, 0.28f, 1};
            return Color{0.16f, 0.14f, 0.1f, 1};
        });
    } else if (name == "track") {
        // Links across the texture's height, each with a dark gap and a raised bar.
        make(64, [](int x, int y) {
            const int v = y % 16;
            const float edge = (x < 4 || x >= 60) ? 0.8f : 1.0f;
            const float k = v < 2 ? 0.35f : (v >= 6 && v < 9 ? 1.25f : 1.0f);
            return Color{0.3f * k * edge, 0.29f * k * edge, 0.27f * k * edge, 1};
        });
    }
    return p;
}

GLuint compile(GLenum kind, const char* body, bool desktop, Log& log) {
    const char* parts[] = {desktop ? kDesktopHeader : kEmbeddedHeader, body};
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        log.error(std::string("A shader did not compile: ") + text);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vertex, const char* fragment, bool desktop, Log& log) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, desktop, log);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, desktop, log);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(p, sizeof text, nullptr, text);
        log.error(std::string("A shader program did not link: ") + text);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Orthographic projection of the box [l, r] × [b, t] × [n, f] of a +Z-forward view space to clip space
// (depth -1 at n, +1 at f).
Mat4 orthographic(Vec3 lo, Vec3 hi) {
    Mat4 m = Mat4::identity();
    m.at(0, 0) = 2 / (hi.x - lo.x);
    m.at(0, 3) = -(hi.x + lo.x) / (hi.x - lo.x);
    m.at(1, 1) = 2 / (hi.y - lo.y);
    m.at(1, 3) = -(hi.y + lo.y) / (hi.y - lo.y);
    m.at(2, 2) = 2 / (hi.z - lo.z);
    m.at(2, 3) = -(hi.z + lo.z) / (hi.z - lo.z);
    return m;
}

// Clip space to texture coordinates and depth, 0 to 1.
Mat4 clipToTexture() {
    Mat4 m = Mat4::identity();
    for (int i = 0; i < 3; ++i) {
        m.at(i, i) = 0.5f;
        m.at(i, 3) = 0.5f;
    }
    return m;
}

// The upper 3 × 3 of the inverse transpose, column-major: turns normals with the object.
void normalMatrix(const Mat4& model, float out[9]) {
    const Mat4 n = model.inverse().transpose();
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            out[col * 3 + row] = n.at(row, col);
}

} // namespace

struct GlPresenter::State {
    Log* log = nullptr;
    bool desktop = true;
    GLuint program = 0;
    GLint uModel = -1, uViewProjection = -1, uNormalMatrix = -1, uColor = -1, uLightDirection = -1,
          uLightColor = -1, uAmbient = -1, uShadowMatrix = -1, uShadowMap = -1, uShadowStrength = -1,
          uTexture = -1, uTextureTransform = -1;
    GLuint shadowProgram = 0;
    GLuint uiProgram = 0, uiVao = 0, uiVbo = 0;
    GLint uUiScreen = -1, uUiColor = -1, uUiTexture = -1, uUiAlphaAtlas = -1, uUiFill = -1;
    std::filesystem::path assetRoot;
    std::unordered_map<std::string, GLuint> textures; // by name
    std::unique_ptr<FontLibrary> fontLibrary;
    std::vector<GLuint> glyphTextures; // one per page of the font library
    int glyphGeneration = 0;
    GLuint particleProgram = 0, particleVao = 0, particleCorners = 0, particleInstances = 0;
    GLint uParticleViewProjection = -1, uParticleRight = -1, uParticleUp = -1;
    std::vector<ParticleInstance> particles; // this camera's, kept for its memory
    std::vector<std::filesystem::path> pendingPictures;
    GLint uShadowModel = -1, uShadowViewProjection = -1;
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    int targetWidth = 0, targetHeight = 0;
    GLint maxRenderbuffer = 4096;
    std::unordered_map<const Mesh*, GpuMesh> meshes;

    ~State() {
        for (auto& [key, m] : meshes)
            release(m);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (colorBuffer) glDeleteRenderbuffers(1, &colorBuffer);
        if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
        if (program) glDeleteProgram(program);
        if (shadowProgram) glDeleteProgram(shadowProgram);
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        for (auto& [name, t] : textures)
            glDeleteTextures(1, &t);
        if (!glyphTextures.empty())
            glDeleteTextures(static_cast<GLsizei>(glyphTextures.size()), glyphTextures.data());
        if (particleProgram) glDeleteProgram(particleProgram);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleCorners) glDeleteBuffers(1, &particleCorners);
        if (particleInstances) glDeleteBuffers(1, &particleInstances);
        if (uiProgram) glDeleteProgram(uiProgram);
        if (uiVao) glDeleteVertexArrays(1, &uiVao);
        if (uiVbo) glDeleteBuffers(1, &uiVbo);
    }

    // ---- textures ----

    static GLuint uploadTexture(const Pixels& p) {
        // GL puts the first row at t = 0, the bottom of the picture.
        std::vector<std::uint8_t> flipped(p.rgba.size());
        const std::size_t stride = static_cast<std::size_t>(p.width) * 4;
        for (int y = 0; y < p.height; ++y)
            std::copy_n(p.rgba.data() + static_cast<std::size_t>(p.height - 1 - y) * stride, stride,
                        flipped.data() + static_cast<std::size_t>(y) * stride);
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return t;
    }

    // The texture of this name: textures/NAME.png in the asset folder when there is one, else a pattern
    // made by name, else white. Made once.
    GLuint texture(const std::string& name) {
        if (auto it = textures.find(name); it != textures.end()) return it->second;
        Pixels p;
        bool loaded = false;
        if (!name.empty() && isValidAssetName(name) && !assetRoot.empty()) {
            const std::filesystem::path file = assetRoot / "textures" / (name + ".png");
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec)) {
                int w = 0, h = 0, channels = 0;
                stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
                if (data && w > 0 && h > 0) {
                    p.width = w;
                    p.height = h;
                    p.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
                    loaded = true;
                } else {
                    log->warning("Texture '" + file.string() + "' could not be read; it is drawn white.");
                }
                stbi_image_free(data);
            }
        }
        if (!loaded) p = proceduralTexture(name);
        const GLuint t = uploadTexture(p);
        textures.emplace(name, t);
        return t;
    }

    // ---- particles ----

    // Every live effect's particles as this camera sees them, over the opaque and see-through geometry:
    // depth-tested against it but writing no depth, blended far to near, all in one instanced draw. Leaves
    // blending on and depth writes off, as the see-through pass has them.
    void drawParticles(Scene& scene, const Camera& camera, const Mat4& viewProjection) {
        collectParticles(scene, camera.viewMatrix(), viewProjection, particles);
        if (particles.empty()) return;
        const Quat turn = camera.transform().rotation();
        const Vec3 right = turn * Vec3::right(), up = turn * Vec3::up();
        glUseProgram(particleProgram);
        glUniformMatrix4fv(uParticleViewProjection, 1, GL_FALSE, viewProjection.m);
        glUniform3f(uParticleRight, right.x, right.y, right.z);
        glUniform3f(uParticleUp, up.x, up.y, up.z);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * sizeof(ParticleInstance)),
                     particles.data(), GL_STREAM_DRAW);
        glDisable(GL_CULL_FACE);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
        glEnable(GL_CULL_FACE);
        glBindVertexArray(0);
    }

    // ---- text ----

    // The glyph pages on the GPU as the font library has them: new pages made, changed rows sent again.
    void syncGlyphPages() {
        if (glyphGeneration != fontLibrary->generation()) {
            if (!glyphTextures.empty())
                glDeleteTextures(static_cast<GLsizei>(glyphTextures.size()), glyphTextures.data());
            glyphTextures.clear();
            glyphGeneration = fontLibrary->generation();
        }
        const auto& pages = fontLibrary->pages();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const GlyphPage& page = pages[i];
            const auto [top, bottom] = fontLibrary->takeDirtyRows(static_cast<int>(i));
            if (i >= glyphTextures.size()) {
                GLuint t = 0;
                glGenTextures(1, &t);
                glBindTexture(GL_TEXTURE_2D, t);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, page.size, page.size, 0, GL_RED, GL_UNSIGNED_BYTE,
                             page.coverage.data());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glyphTextures.push_back(t);
            } else if (bottom > top) {
                glBindTexture(GL_TEXTURE_2D, glyphTextures[i]);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, page.size, bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                                page.coverage.data() + static_cast<std::size_t>(top) * page.size);
            }
        }
    }

    // ---- the user interface ----

    void drawQuads(const std::vector<UiVertex>& vertices) {
        if (vertices.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }

    static void addQuad(std::vector<UiVertex>& out, float x0, float y0, float x1, float y1, float u0,
                        float v0, float u1, float v1) {
        const UiVertex a{{x0, y0}, {u0, v0}, {0, 0}}, b{{x1, y0}, {u1, v0}, {1, 0}},
            c{{x1, y1}, {u1, v1}, {1, 1}}, d{{x0, y1}, {u0, v1}, {0, 1}};
        out.insert(out.end(), {a, b, c, a, c, d});
    }

    void drawImage(const UiImage& image, const ScreenRect& r) {
        glUniform4f(uUiColor, image.color.r, image.color.g, image.color.b, image.color.a);
        glBindTexture(GL_TEXTURE_2D, texture(image.sprite ? image.sprite->name : std::string()));
        glUniform1f(uUiAlphaAtlas, 0);
        glUniform1f(uUiFill, image.radialFill ? std::clamp(image.fillAmount, 0.0f, 1.0f) : -1.0f);
        std::vector<UiVertex> v;
        addQuad(v, r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1);
        drawQuads(v);
    }

    // Lines split at '\n', each aligned inside the rectangle, the block centred in its height; the size is
    // in design pixels, scaled like the canvas. The glyphs come from the font library's chain (the text's
    // font, DejaVu Sans, VL Gothic), one draw per glyph page the text uses.
    void drawText(const UiText& text, const ScreenRect& r, float canvasScale, bool japanese) {
        if (text.text.empty() || !(text.fontSize * canvasScale > 0)) return;
        TextStyle style;
        style.font = text.font;
        style.pixels =
            std::clamp(static_cast<int>(std::lround(text.fontSize * canvasScale)), 1, kMaxFontPixels);
        style.lineSpacing = text.lineSpacing;
        style.alignment = text.alignment;
        style.preferJapanese = japanese;
        const TextLayout layout = fontLibrary->layout(text.text, style, r);
        if (layout.quads.empty()) return;
        syncGlyphPages();
        glUniform4f(uUiColor, text.color.r, text.color.g, text.color.b, text.color.a);
        glUniform1f(uUiAlphaAtlas, 1);
        glUniform1f(uUiFill, -1);
        std::vector<UiVertex> v;
        for (std::size_t page = 0; page < glyphTextures.size(); ++page) {
            v.clear();
            for (const GlyphQuad& q : layout.quads)
                if (q.page == static_cast<int>(page))
                    addQuad(v, q.x0, q.y0, q.x1, q.y1, q.s0, q.tBottom, q.s1, q.tTop);
            if (v.empty()) continue;
            glBindTexture(GL_TEXTURE_2D, glyphTextures[page]);
            drawQuads(v);
        }
    }

    // Every enabled canvas on an active object, lower sort order first, its elements in tree order (a
    // canvas inside another is drawn as a canvas of its own).
    void drawInterface(Scene& scene, int width, int height) {
        fontLibrary->setAssetRoot(assetRoot);
        const bool japanese = scene.hasRuntime() && scene.runtime().device().languageIsJapanese();
        std::vector<UiCanvas*> canvases;
        for (UiCanvas* c : scene.findAll<UiCanvas>())
            if (c->isLive()) canvases.push_back(c);
        if (canvases.empty()) return;
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
        const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glUseProgram(uiProgram);
        glUniform2f(uUiScreen, screen.x, screen.y);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(uUiTexture, 0);
        glBindVertexArray(uiVao);
        for (const UiCanvas* canvas : canvases) {
            const float k = canvas->scaleFactor(screen);
            std::vector<Node*> order;
            collect(canvas->node(), true, order);
            for (Node* n : order) {
                const UiRect* rect = n->get<UiRect>();
                if (!rect) continue;
                const ScreenRect r = rect->screenRect(screen);
                if (const UiImage* image = n->get<UiImage>(); image && image->enabled()) drawImage(*image, r);
                if (const UiText* text = n->get<UiText>(); text && text->enabled())
                    drawText(*text, r, k, japanese);
            }
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }

    static void collect(Node& n, bool root, std::vector<Node*>& out) {
        if (!n.activeInHierarchy() || (!root && n.get<UiCanvas>())) return;
        out.push_back(&n);
        for (std::size_t i = 0; i < n.transform().childCount(); ++i)
            collect(n.transform().child(i)->node(), false, out);
    }

    static void release(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    void ensureTarget(int w, int h) {
        w = std::min(w, static_cast<int>(maxRenderbuffer));
        h = std::min(h, static_cast<int>(maxRenderbuffer));
        if (framebuffer && w == targetWidth && h == targetHeight) return;
        if (!framebuffer) {
            glGenFramebuffers(1, &framebuffer);
            glGenRenderbuffers(1, &colorBuffer);
            glGenRenderbuffers(1, &depthBuffer);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log->error("The offscreen picture of " + std::to_string(w) + " x " + std::to_string(h) +
                       " could not be made.");
        targetWidth = w;
        targetHeight = h;
    }

    // The mesh on the GPU, uploaded again whenever its geometry changed. Without a normal per vertex every
    // triangle gets its own flat normal.
    GpuMesh* upload(const std::shared_ptr<Mesh>& mesh) {
        GpuMesh& g = meshes[mesh.get()];
        g.used = true;
        if (g.vao && g.source.lock() == mesh && g.revision == mesh->revision()) return g.count ? &g : nullptr;
        release(g);
        g.source = mesh;
        g.revision = mesh->revision();

        const std::size_t n = mesh->vertices.size();
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
            if (mesh->indices[i] < n && mesh->indices[i + 1] < n && mesh->indices[i + 2] < n)
                indices.insert(indices.end(), {mesh->indices[i], mesh->indices[i + 1], mesh->indices[i + 2]});
        g.indexed = mesh->normals.size() == n;
        g.hasUv = n > 0 && mesh->uv.size() == n;
        auto uvOf = [&](std::size_t i) { return g.hasUv ? mesh->uv[i] : Vec2{}; };
        if (g.indexed) {
            vertices.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const Vec3 p = mesh->vertices[i], q = normalized(mesh->normals[i]);
                const Vec2 t = uvOf(i);
                vertices[i] = {{p.x, p.y, p.z}, {q.x, q.y, q.z}, {t.x, t.y}};
            }
            g.count = static_cast<GLsizei>(indices.size());
        } else {
            for (std::size_t i = 0; i < indices.size(); i += 3) {
                const Vec3 a = mesh->vertices[indices[i]], b = mesh->vertices[indices[i + 1]],
                           c = mesh->vertices[indices[i + 2]];
                // Clockwise as seen from outside, in our left-handed frame.
                const Vec3 f = normalized(cross(b - a, c - a));
                for (int k = 0; k < 3; ++k) {
                    const Vec3 p = mesh->vertices[indices[i + k]];
                    const Vec2 t = uvOf(indices[i + k]);
                    vertices.push_back({{p.x, p.y, p.z}, {f.x, f.y, f.z}, {t.x, t.y}});
                }
            }
            g.count = static_cast<GLsizei>(vertices.size());
        }
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        if (g.indexed) {
            glGenBuffers(1, &g.ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                         GL_DYNAMIC_DRAW);
        }
        glBindVertexArray(0);
        return g.count ? &g : nullptr;
    }

    void makeShadowMap() {
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log->error("The shadow map could not be made; the scene is drawn without shadows.");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Draws the depth of the shadow-casting drawables as the light sees it and gives the matrix from world
    // space to the map. The map covers what `viewer` sees up to kShadowDistance (on a large level, a box
    // around everything would spread its texels over hundreds of metres), snapped to whole texels so that
    // shadows do not shimmer as the view moves; casters between the light and that box are kept. Without a
    // viewer it covers every drawable. False when there is nothing to draw.
    bool drawShadowMap(const Light& light, const Camera* viewer, float aspect,
                       const std::vector<Drawable*>& drawables, Mat4& worldToShadow) {
        struct Caster {
            const Drawable* drawable;
            std::shared_ptr<Mesh> mesh;
            Aabb seen; // in the light's view space
        };
        std::vector<Caster> casters;
        Vec3 lo{kInfinity, kInfinity, kInfinity}, hi{-kInfinity, -kInfinity, -kInfinity};
        const Mat4 lightView = Mat4::view(Vec3::zero(), light.transform().rotation());
        for (const Drawable* d : drawables) {
            if (!d->isLive()) continue;
            const MeshHolder* holder = d->node().get<MeshHolder>();
            if (!holder || !holder->mesh) continue;
            const Aabb world = transformBounds(holder->mesh->bounds(), d->transform().localToWorld());
            const Aabb seen = transformBounds(world, lightView);
            lo = min(lo, seen.min());
            hi = max(hi, seen.max());
            if (d->castShadows) casters.push_back({d, holder->mesh, seen});
        }
        if (casters.empty()) return false;

        if (viewer) {
            // The corners of the viewer's frustum from its near plane to the shadow distance, as the
            // light sees them, bound the map across; depth keeps the whole scene's range.
            const Transform& t = viewer->transform();
            const float tanHalf = std::tan(viewer->fieldOfView * 0.5f * kDeg2Rad);
            const float farEnd = std::min(viewer->farPlane, kShadowDistance);
            Vec3 vlo{kInfinity, kInfinity, kInfinity}, vhi{-kInfinity, -kInfinity, -kInfinity};
            for (const float d : {viewer->nearPlane, farEnd}) {
                const float hh = d * tanHalf, hw = hh * aspect;
                for (const float sx : {-1.0f, 1.0f})
                    for (const float sy : {-1.0f, 1.0f}) {
                        const Vec3 corner =
                            t.position() + t.forward() * d + t.right() * (sx * hw) + t.up() * (sy * hh);
                        const Vec3 p = lightView.transformPoint(corner);
                        vlo = min(vlo, p);
                        vhi = max(vhi, p);
                    }
            }
            // A square of whole texels, so the map's grid stays put in the world while the view turns.
            const float side = std::max(vhi.x - vlo.x, vhi.y - vlo.y) + 1.0f;
            const float texel = side / static_cast<float>(kShadowMapSize);
            const float cx = std::floor((vlo.x + vhi.x) * 0.5f / texel) * texel;
            const float cy = std::floor((vlo.y + vhi.y) * 0.5f / texel) * texel;
            lo = {std::max(lo.x, cx - side * 0.5f), std::max(lo.y, cy - side * 0.5f), lo.z};
            hi = {std::min(hi.x, cx + side * 0.5f), std::min(hi.y, cy + side * 0.5f), std::min(hi.z, vhi.z)};
            if (lo.x >= hi.x || lo.y >= hi.y) return false;
            std::erase_if(casters, [&](const Caster& c) {
                return c.seen.max().x < lo.x || c.seen.min().x > hi.x || c.seen.max().y < lo.y ||
                       c.seen.min().y > hi.y || c.seen.min().z > hi.z;
            });
            if (casters.empty()) return false;
            lo.z = kInfinity; // depth from the nearest caster kept: the depth bias is a share of this range
            for (const Caster& c : casters)
                lo.z = std::min(lo.z, c.seen.min().z);
        }
        const Vec3 margin{0.5f, 0.5f, 1.0f};
        const Mat4 lightViewProjection = orthographic(lo - margin, hi + margin) * lightView;
        worldToShadow = clipToTexture() * lightViewProjection;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(shadowProgram);
        glUniformMatrix4fv(uShadowViewProjection, 1, GL_FALSE, lightViewProjection.m);
        for (const Caster& c : casters) {
            GpuMesh* g = upload(c.mesh);
            if (!g) continue;
            glUniformMatrix4fv(uShadowModel, 1, GL_FALSE, c.drawable->transform().localToWorld().m);
            glBindVertexArray(g->vao);
            if (g->indexed)
                glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
            else
                glDrawArrays(GL_TRIANGLES, 0, g->count);
        }
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);
        return true;
    }

    // Forgets the meshes nobody drew this frame whose data is gone.
    void dropUnused() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            GpuMesh& g = it->second;
            if (!g.used && g.source.expired()) {
                release(g);
                it = meshes.erase(it);
            } else {
                g.used = false;
                ++it;
            }
        }
    }
};

GlPresenter::GlPresenter(std::unique_ptr<State> state) : state_(std::move(state)) {}
GlPresenter::~GlPresenter() = default;

std::unique_ptr<GlPresenter> GlPresenter::create(Log& log) {
    auto s = std::make_unique<State>();
    s->log = &log;
    s->desktop = epoxy_is_desktop_gl();
    s->program = link(kLitVertex, kLitFragment, s->desktop, log);
    if (!s->program) return nullptr;
    s->uModel = glGetUniformLocation(s->program, "u_model");
    s->uViewProjection = glGetUniformLocation(s->program, "u_viewProjection");
    s->uNormalMatrix = glGetUniformLocation(s->program, "u_normalMatrix");
    s->uColor = glGetUniformLocation(s->program, "u_color");
    s->uLightDirection = glGetUniformLocation(s->program, "u_lightDirection");
    s->uLightColor = glGetUniformLocation(s->program, "u_lightColor");
    s->uAmbient = glGetUniformLocation(s->program, "u_ambient");
    s->uShadowMatrix = glGetUniformLocation(s->program, "u_shadowMatrix");
    s->uShadowMap = glGetUniformLocation(s->program, "u_shadowMap");
    s->uShadowStrength = glGetUniformLocation(s->program, "u_shadowStrength");
    s->uTexture = glGetUniformLocation(s->program, "u_texture");
    s->uTextureTransform = glGetUniformLocation(s->program, "u_textureTransform");
    s->uiProgram = link(kUiVertex, kUiFragment, s->desktop, log);
    if (!s->uiProgram) return nullptr;
    s->uUiScreen = glGetUniformLocation(s->uiProgram, "u_screen");
    s->uUiColor = glGetUniformLocation(s->uiProgram, "u_color");
    s->uUiTexture = glGetUniformLocation(s->uiProgram, "u_texture");
    s->uUiAlphaAtlas = glGetUniformLocation(s->uiProgram, "u_alphaAtlas");
    s->uUiFill = glGetUniformLocation(s->uiProgram, "u_fill");
    glGenVertexArrays(1, &s->uiVao);
    glBindVertexArray(s->uiVao);
    glGenBuffers(1, &s->uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s->uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, local)));
    glBindVertexArray(0);
    s->particleProgram = link(kParticleVertex, kParticleFragment, s->desktop, log);
    if (!s->particleProgram) return nullptr;
    s->uParticleViewProjection = glGetUniformLocation(s->particleProgram, "u_viewProjection");
    s->uParticleRight = glGetUniformLocation(s->particleProgram, "u_right");
    s->uParticleUp = glGetUniformLocation(s->particleProgram, "u_up");
    {
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1}; // a strip of two triangles
        glGenVertexArrays(1, &s->particleVao);
        glBindVertexArray(s->particleVao);
        glGenBuffers(1, &s->particleCorners);
        glBindBuffer(GL_ARRAY_BUFFER, s->particleCorners);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glGenBuffers(1, &s->particleInstances);
        glBindBuffer(GL_ARRAY_BUFFER, s->particleInstances);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(offsetof(ParticleInstance, centre)));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(offsetof(ParticleInstance, color)));
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);
    }
    s->fontLibrary = std::make_unique<FontLibrary>(log);
    s->shadowProgram = link(kShadowVertex, kShadowFragment, s->desktop, log);
    if (!s->shadowProgram) return nullptr;
    s->uShadowModel = glGetUniformLocation(s->shadowProgram, "u_model");
    s->uShadowViewProjection = glGetUniformLocation(s->shadowProgram, "u_viewProjection");
    s->makeShadowMap();
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &s->maxRenderbuffer);
    auto text = [](GLenum name) {
        const auto* t = reinterpret_cast<const char*>(glGetString(name));
        return std::string(t ? t : "?");
    };
    log.info("Drawing with " + text(GL_VERSION) + " on " + text(GL_RENDERER) + ".");
    return std::unique_ptr<GlPresenter>(new GlPresenter(std::move(s)));
}

void GlPresenter::present(Scene& scene) {
    State& s = *state_;
    if (scene.hasRuntime()) s.assetRoot = scene.runtime().assets().root();
    std::vector<Drawable*> drawables; // the scene's index, not a walk of the tree every frame
    for (Component* c : scene.componentsOf(Drawable::staticClass()))
        if (c->isLive()) drawables.push_back(static_cast<Drawable*>(c));
    const Light* light = findMainLight(scene);

    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // no reflection from world to screen (Mat4.h): outside faces stay clockwise

    Mat4 worldToShadow = Mat4::identity();
    const bool shadows = light && light->castShadows && s.shadowFramebuffer &&
                         s.drawShadowMap(*light, findMainCamera(scene), viewAspect(), drawables, worldToShadow);

    s.ensureTarget(sceneWidth(), sceneHeight());
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glViewport(0, 0, s.targetWidth, s.targetHeight);
    glDepthMask(GL_TRUE);
    glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(s.program);

    Vec3 lightDirection{0, -1, 0};
    Vec3 lightColor{0, 0, 0};
    if (light) {
        lightDirection = normalized(light->direction());
        const float k = std::max(0.0f, light->intensity);
        lightColor = Vec3{light->color.r, light->color.g, light->color.b} * k;
    }
    glUniform3f(s.uLightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(s.uLightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(s.uAmbient, kAmbient, kAmbient, kAmbient);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    glUniform1i(s.uShadowMap, 0);
    glUniform1f(s.uShadowStrength, shadows ? 1.0f : 0.0f);
    glUniformMatrix4fv(s.uShadowMatrix, 1, GL_FALSE, worldToShadow.m);
    glUniform1i(s.uTexture, 1);

    const float aspect = viewAspect();
    bool first = true;
    for (const Camera* camera : liveCamerasByDepth(scene)) {
        if (!first) glClear(GL_DEPTH_BUFFER_BIT);
        first = false;
        const Mat4 viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();
        const Frustum frustum(viewProjection);
        glUniformMatrix4fv(s.uViewProjection, 1, GL_FALSE, viewProjection.m);

        struct Blended {
            const Drawable* drawable;
            GpuMesh* mesh;
            float distance;
        };
        std::vector<Blended> blended;
        const Vec3 eye = camera->transform().position();
        auto draw = [&](const Drawable& d, const GpuMesh& g) {
            const Mat4& model = d.transform().localToWorld();
            float normals[9];
            normalMatrix(model, normals);
            glUniformMatrix4fv(s.uModel, 1, GL_FALSE, model.m);
            glUniformMatrix3fv(s.uNormalMatrix, 1, GL_FALSE, normals);
            const auto material = d.material();
            const Color c = material ? material->color : kUnpainted;
            glUniform4f(s.uColor, c.r, c.g, c.b, c.a);
            // The main texture where the mesh has texture coordinates; white (the colour alone) elsewhere.
            const bool textured = material && material->mainTexture && g.hasUv;
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, s.texture(textured ? material->mainTexture->name : std::string()));
            const Vec2 scale = textured ? material->textureScale(kMainTextureProperty) : Vec2{1, 1};
            const Vec2 offset = textured ? material->textureOffset(kMainTextureProperty) : Vec2{};
            glUniform4f(s.uTextureTransform, scale.x, scale.y, offset.x, offset.y);
            glBindVertexArray(g.vao);
            if (g.indexed)
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            else
                glDrawArrays(GL_TRIANGLES, 0, g.count);
        };

        glDisable(GL_BLEND);
        for (const Drawable* d : drawables) {
            if (!d->isLive()) continue;
            const MeshHolder* holder = d->node().get<MeshHolder>();
            if (!holder || !holder->mesh) continue;
            if (!frustum.intersects(transformBounds(holder->mesh->bounds(), d->transform().localToWorld())))
                continue;
            GpuMesh* g = s.upload(holder->mesh);
            if (!g) continue;
            const auto material = d->material();
            if (material && material->color.a < 1.0f)
                blended.push_back({d, g, distance(eye, d->transform().position())});
            else
                draw(*d, *g);
        }
        // See-through surfaces last, far to near, without writing depth; the picture itself stays opaque.
        std::stable_sort(blended.begin(), blended.end(),
                         [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        for (const Blended& b : blended)
            draw(*b.drawable, *b.mesh);
        s.drawParticles(scene, *camera, viewProjection);
        glUseProgram(s.program);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    s.dropUnused();

    // Stretch the scene picture onto the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, viewWidth(), viewHeight());
    glBlitFramebuffer(0, 0, s.targetWidth, s.targetHeight, 0, 0, viewWidth(), viewHeight(),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The user interface over it, at the window's own resolution.
    s.drawInterface(scene, viewWidth(), viewHeight());

    // Pictures asked for during the frame show what was just drawn.
    if (!s.pendingPictures.empty()) {
        const auto files = std::exchange(s.pendingPictures, {});
        Image picture;
        if (!readFrame(picture)) {
            s.log->error("The picture could not be read back; no screenshot was saved.");
            return;
        }
        for (const auto& file : files)
            if (saveScreenshot(picture, file, *s.log))
                s.log->info("Screenshot saved as '" + file.string() + "'.");
    }
}

bool GlPresenter::savePicture(const std::filesystem::path& file) {
    state_->pendingPictures.push_back(file);
    return true;
}

bool GlPresenter::readFrame(Image& out) const {
    const int w = viewWidth(), h = viewHeight();
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL gives the bottom row first.
    out.width = w;
    out.height = h;
    out.pixels.resize(rows.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride,
                    out.pixels.data() + static_cast<std::size_t>(y) * stride);
    // A window without an alpha channel may read back anything there.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    return true;
}

} // namespace Brackenfold::Engine

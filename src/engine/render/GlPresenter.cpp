#include "engine/render/GlPresenter.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/scene/Drawable.h"
#include "engine/scene/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <string>
#include <unordered_map>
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
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform mat4 u_shadowMatrix; // world to the shadow map's texture coordinates and depth
out vec3 v_normal;
out vec4 v_shadowPosition;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = u_normalMatrix * a_normal;
    v_shadowPosition = u_shadowMatrix * world;
    gl_Position = u_viewProjection * world;
}
)";

const char* const kLitFragment = R"(
in vec3 v_normal;
in vec4 v_shadowPosition;
uniform vec4 u_color;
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
    o_color = vec4(u_color.rgb * (u_ambient + u_lightColor * diffuse), u_color.a);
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

// Pixels along each side of the shadow map.
constexpr int kShadowMapSize = 2048;

// Share of the material colour that shows without direct light.
constexpr float kAmbient = 0.35f;
const Color kUnpainted{0.8f, 0.8f, 0.8f, 1.0f};

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool indexed = false;
    bool used = false;
};

struct Vertex {
    float position[3];
    float normal[3];
};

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
          uLightColor = -1, uAmbient = -1, uShadowMatrix = -1, uShadowMap = -1, uShadowStrength = -1;
    GLuint shadowProgram = 0;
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
        if (g.indexed) {
            vertices.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const Vec3 p = mesh->vertices[i], q = normalized(mesh->normals[i]);
                vertices[i] = {{p.x, p.y, p.z}, {q.x, q.y, q.z}};
            }
            g.count = static_cast<GLsizei>(indices.size());
        } else {
            for (std::size_t i = 0; i < indices.size(); i += 3) {
                const Vec3 a = mesh->vertices[indices[i]], b = mesh->vertices[indices[i + 1]],
                           c = mesh->vertices[indices[i + 2]];
                // Clockwise as seen from outside, in our left-handed frame.
                const Vec3 f = normalized(cross(b - a, c - a));
                for (const Vec3& p : {a, b, c})
                    vertices.push_back({{p.x, p.y, p.z}, {f.x, f.y, f.z}});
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

    // Draws the depth of every shadow-casting drawable as the light sees it, over a box that holds every
    // drawable, and gives the matrix from world space to the map. False when there is nothing to draw.
    bool drawShadowMap(const Light& light, const std::vector<Drawable*>& drawables, Mat4& worldToShadow) {
        struct Caster {
            const Drawable* drawable;
            std::shared_ptr<Mesh> mesh;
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
            if (d->castShadows) casters.push_back({d, holder->mesh});
        }
        if (casters.empty()) return false;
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
    const std::vector<Drawable*> drawables = scene.findAll<Drawable>();
    const Light* light = findMainLight(scene);

    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // no reflection from world to screen (Mat4.h): outside faces stay clockwise

    Mat4 worldToShadow = Mat4::identity();
    const bool shadows = light && light->castShadows && s.shadowFramebuffer &&
                         s.drawShadowMap(*light, drawables, worldToShadow);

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

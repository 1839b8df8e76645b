/*
 * Turns a camera's transform and lens fields into view, projection and frustum, and picks which
 * cameras a scene uses. The matrices and worldToViewport go through the same limits for field of
 * view, planes and aspect, so a projected point agrees with the drawn picture. The frustum is
 * built from projection times view, so it tests world-space boxes and points.
 */
#include "engine/render/Camera.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Engine {

namespace {
struct Planes {
    float fov, nearZ, farZ;
};

Planes sanePlanes(const Camera& c) {
    Planes p;
    // The finite test comes first because clamp would let a NaN through.
    p.fov = std::isfinite(c.fieldOfView) ? std::clamp(c.fieldOfView, 1.0f, 179.0f) : 60.0f;
    p.nearZ = std::isfinite(c.nearPlane) ? std::max(c.nearPlane, 0.001f) : 0.3f;
    p.farZ = std::isfinite(c.farPlane) ? c.farPlane : 1000.0f;
    // Keeps the depth range from collapsing: near 0.3 with far 0.1 gives a far plane of 0.3013.
    p.farZ = std::max(p.farZ, p.nearZ * 1.001f + 0.001f);
    return p;
}

float saneAspect(float aspect) {
    // A view of zero height gives an infinite or NaN aspect, which falls back to 16:9 here.
    return std::isfinite(aspect) && aspect > 1e-4f ? aspect : 16.0f / 9.0f;
}
} // namespace

Mat4 Camera::viewMatrix() const {
    return Mat4::view(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    const Planes p = sanePlanes(*this);
    return Mat4::perspective(p.fov, saneAspect(aspect), p.nearZ, p.farZ);
}

Frustum Camera::frustum(float aspect) const {
    return Frustum(projectionMatrix(aspect) * viewMatrix());
}

Vec3 Camera::worldToViewport(const Vec3& world, float aspect) const {
    const Vec3 v = viewMatrix().transformPoint(world);
    const Planes p = sanePlanes(*this);
    const float f = 1.0f / std::tan(p.fov * kDeg2Rad * 0.5f);
    // A point level with the camera has no finite projection, so it reports the centre instead of
    // dividing by almost zero.
    if (std::fabs(v.z) < 1e-6f) return {0.5f, 0.5f, v.z};
    // With a 90 degree field of view f is 1, so at aspect 1 the view-space point (1, 0, 2) gives
    // ndcX 0.5 and lands at x 0.75, y 0.5.
    const float ndcX = v.x * f / (saneAspect(aspect) * v.z);
    const float ndcY = v.y * f / v.z;
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

float Camera::viewHeightAt(float distance) const {
    return 2.0f * distance * std::tan(fieldOfView * kDeg2Rad * 0.5f);
}

Camera* findMainCamera(const Scene& scene) {
    Camera* found = nullptr;
    scene.visit(
        [&](Node& n) {
            // The callback cannot end the visit, so once a camera is found this test keeps later
            // nodes from replacing it.
            if (found || !n.activeInHierarchy() || !n.hasTag(Tags::MainCamera)) return;
            std::vector<Camera*> cams;
            n.getAll<Camera>(cams);
            for (Camera* c : cams)
                if (c->enabled()) {
                    found = c;
                    return;
                }
        },
        false);
    return found;
}

std::vector<Camera*> liveCamerasByDepth(const Scene& scene) {
    std::vector<Camera*> cams;
    for (Camera* c : scene.findAll<Camera>())
        if (c->isLive()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cams;
}

} // namespace Brackenfold::Engine

#pragma once

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/Vec.h"
#include "engine/render/Frustum.h"
#include "engine/scene/Component.h"

#include <vector>

namespace Brackenfold::Engine {

// A point of view: the object's position and rotation (its +Z is the viewing direction, scale is ignored),
// a vertical field of view and the near and far planes. Every live camera counts for visibility; the window
// draws the live cameras in ascending depth order, each over the picture of the ones before.
class Camera : public Component {
    OAKRUN_COMPONENT(Camera, Component)
public:
    float fieldOfView = 60; // vertical, full angle, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000;
    float depth = 0; // drawing order: lower first

    Mat4 viewMatrix() const;
    // Values outside their ranges are brought inside (field of view 1 to 179 degrees, a near plane of at
    // least 1 mm, a far plane beyond the near one), so broken data never gives a broken matrix.
    Mat4 projectionMatrix(float aspect) const;
    Frustum frustum(float aspect) const;
    // Where a world point lands: x and y from 0 to 1 across the picture (origin at the bottom left), z the
    // distance in front of the camera along its view direction (negative behind it).
    Vec3 worldToViewport(const Vec3& world, float aspect) const;
    // Height of the view, in world units, at a distance in front of the camera: 2 d tan(fov / 2).
    float viewHeightAt(float distance) const;

    static void describe(ClassBuilder<Camera>& c) {
        c.field("fieldOfView", &Camera::fieldOfView, FieldRange::above(0).under(180));
        c.field("near", &Camera::nearPlane, FieldRange::above(0));
        c.field("far", &Camera::farPlane, FieldRange::above(0));
        c.field("depth", &Camera::depth);
    }
};

// The scene's main camera: the first enabled camera, in tree order, on an active object tagged
// "MainCamera". nullptr when there is none. The same in headless runs.
Camera* findMainCamera(const Scene& scene);
// Every enabled camera on an active object, by ascending depth (tree order among equal depths).
std::vector<Camera*> liveCamerasByDepth(const Scene& scene);

// The sky colour the window clears to before the first camera draws.
inline constexpr Color kSkyColor{0.53f, 0.74f, 0.92f, 1.0f};

} // namespace Brackenfold::Engine

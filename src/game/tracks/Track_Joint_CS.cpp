#include "game/tracks/Track_Joint_CS.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"

#include <cmath>

namespace Brackenfold::Oakrun {

void Track_Joint_CS::onBegin() {
    thisTransform = &node();
    bodyScript = node().findInParents<MainBody_Setting_CS>();
}

void Track_Joint_CS::onLateFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const MainBody_Setting_CS* body = bodyScript.get();
    if (body && body->Visible_Flag) Joint_Control();
}

namespace {

// Spherical interpolation at one half between two rotations: along the shorter arc it is their normalised
// sum, with no trigonometry.
Engine::Quat halfway(const Engine::Quat& a, Engine::Quat b) {
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    const Engine::Quat sum{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    const float n = std::sqrt(dot(sum, sum));
    if (n < Engine::kEpsilon) return a; // half a turn apart: no halfway, keep the base's
    const float k = 1.0f / n;
    return {sum.x * k, sum.y * k, sum.z * k, sum.w * k};
}

// Spherical interpolation at one half between two points as vectors from the origin: the direction halfway
// along the great circle (the normalised sum of the two directions) at the mean length.
Engine::Vec3 halfway(const Engine::Vec3& a, const Engine::Vec3& b) {
    const float la = length(a);
    const float lb = length(b);
    if (la < Engine::kEpsilon || lb < Engine::kEpsilon) return (a + b) * 0.5f;
    const Engine::Vec3 sum = a / la + b / lb;
    const float ls = length(sum);
    if (ls < 1e-3f) return Engine::slerp(a, b, 0.5f); // nearly opposite: the general form picks an axis
    return sum * ((la + lb) * 0.5f / ls);
}

} // namespace

void Track_Joint_CS::Joint_Control() {
    const Engine::Node* base = Base_Transform.get();
    const Engine::Node* front = Front_Transform.get();
    if (!base || !front) return;
    const Engine::Transform& b = base->transform();
    const Engine::Transform& f = front->transform();
    Engine::Transform& t = transform();
    const Engine::Transform* pieces = b.parent();
    // The usual layout: the pin hangs on the piece behind it and both pieces lie in the track's unscaled
    // axes, where the work needs no world matrices. Halfway between two rotations is the same in any common
    // frame; halfway along the great circle between two ends millimetres apart and a metre or more from the
    // world's origin is their midpoint to within a micrometre.
    if (t.parent() == &b && f.parent() == pieces && pieces && b.localScale() == Engine::Vec3{1, 1, 1} &&
        pieces->lossyScale() == Engine::Vec3{1, 1, 1}) {
        const Engine::Quat qb = b.localRotation();
        const Engine::Quat qf = f.localRotation();
        const Engine::Vec3 baseEnd = b.localPosition() + (qb * Engine::Vec3::forward()) * Joint_Offset;
        const Engine::Vec3 frontEnd = f.localPosition() - (qf * Engine::Vec3::forward()) * Joint_Offset;
        const Engine::Quat toBase = conjugate(qb);
        t.setLocalPlacement(toBase * ((baseEnd + frontEnd) * 0.5f - b.localPosition()),
                            toBase * halfway(qb, qf));
        return;
    }
    const Engine::Quat baseRotation = b.rotation();
    const Engine::Quat frontRotation = f.rotation();
    const Engine::Vec3 baseEnd = b.position() + (baseRotation * Engine::Vec3::forward()) * Joint_Offset;
    const Engine::Vec3 frontEnd = f.position() - (frontRotation * Engine::Vec3::forward()) * Joint_Offset;
    t.setPlacement(halfway(baseEnd, frontEnd), halfway(baseRotation, frontRotation));
}

void Track_Joint_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    if (Engine::Drawable* drawable = node().get<Engine::Drawable>()) drawable->setEnabled(false);
    setEnabled(false);
}

void Track_Joint_CS::Track_Repaired_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    if (Engine::Drawable* drawable = node().get<Engine::Drawable>()) drawable->setEnabled(true);
    setEnabled(true);
}

void Track_Joint_CS::Duplicated() {
    if (Engine::Drawable* drawable = node().get<Engine::Drawable>()) drawable->setEnabled(true);
    // Disabled first: a destroyed component still gets this frame's calls until the frame ends.
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun

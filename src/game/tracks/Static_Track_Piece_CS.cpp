/*
 * Lays out a chain of track pieces in two stages. Each piece first updates a rest placement, from
 * an anchor or from its two neighbours, and then shows itself somewhere between that placement and
 * the rear piece's, by the slide rate of its side. Neighbours read each other's rest values, not
 * the displayed transforms, so the slide never feeds back into the layout. When the track breaks,
 * a run of pieces is copied, and the copies become physics bodies hinged together.
 */
#include "game/tracks/Static_Track_Piece_CS.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Tank_Messages.h"

#include <cmath>
#include <vector>

namespace Brackenfold::Oakrun {

namespace {

// The angle about Y of the line from `a` to `b` in the X-Z plane, in (-90, 90) degrees plus `invert`; the
// previous angle when the two points coincide.
float lineAngle(const Engine::Vec3& a, const Engine::Vec3& b, float invert, float previous) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    if (dx == 0 && dz == 0) return previous;
    // The ratio gives the same angle for a line and its opposite, so `invert` has to pick the half
    // turn. For dx 1 and dz -1 the arctangent is -45; with an `invert` of 180 the result is 135.
    return std::atan(dx / dz) * Engine::kRad2Deg + invert;
}

// Quat::fromEuler(0, angleY, 270): the turn about Y after the fixed roll, with one float sine and cosine.
Engine::Quat pieceRotation(float angleY) {
    constexpr float kHalfRoot2 = 0.70710678f;
    // Half of 270 degrees is 135, whose sine is 0.7071 and cosine -0.7071: the z and w of a roll
    // about Z.
    constexpr Engine::Quat kRoll270{0, 0, kHalfRoot2, -kHalfRoot2};
    const float half = angleY * 0.5f * Engine::kDeg2Rad;
    return Engine::Quat{0, std::sin(half), 0, std::cos(half)} * kRoll270;
}

void setRendererEnabled(Engine::Node& n, bool on) {
    if (Engine::Drawable* drawable = n.get<Engine::Drawable>()) drawable->setEnabled(on);
}

} // namespace

void Static_Track_Piece_CS::onBegin() {
    switch (Type) {
    case 1:
        Find_Anchor();
        Basic_Settings();
        break;
    case 0:
    case 2: Basic_Settings(); break;
    default: break;
    }
}

void Static_Track_Piece_CS::Basic_Settings() {
    const Engine::Transform& t = transform();
    // The slide overwrites the node's transform later, so the rest placement has to be taken
    // before the first one.
    invisiblePos = t.localPosition();
    Set_Rest_Angle(t.localEulerAngles().y);
}

void Static_Track_Piece_CS::Find_Anchor() {
    if (!Anchor_Transform && !Anchor_Name.empty() && !Anchor_Parent_Name.empty()) {
        const Engine::Node* track = node().parent();
        const Engine::Node* hull = track ? track->parent() : nullptr;
        if (hull) Anchor_Transform = hull->findChild(Anchor_Parent_Name + "/" + Anchor_Name);
    }
    if (const Engine::Node* anchor = Anchor_Transform.get()) {
        // Both starting X values are kept so that only the anchor's displacement is passed on.
        // With the piece at -0.6 and the anchor at -0.4, an anchor that moves to -0.3 puts the
        // piece at -0.5.
        initialPosX = transform().localPosition().x;
        anchorInitialPosX = anchor->transform().localPosition().x;
        return;
    }
    log().warning("'Anchor_Transform' cannot be found in " + node().name() + ".");
    // Without an anchor the piece is placed from its neighbours instead.
    Type = 2;
}

void Static_Track_Piece_CS::onLateFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const Static_Track_Parent_CS* track = Parent_Script.get();
    if (!track || !track->Is_Visible) return;
    // A chain must be closed; a piece without its neighbours stays where it is.
    const Static_Track_Piece_CS* rear = Rear_Script.get();
    const Static_Track_Piece_CS* front = Front_Script.get();
    if (!rear || !front) return;
    switch (Type) {
    case 1: Anchor_Control(*rear, *front); break;
    case 2: Dynamic_Control(*rear, *front); break;
    // The rest placement stays as set up, but the piece still slides.
    case 0: break;
    default: return;
    }
    Slide_Control(*track, *rear);
}

// Keeps the angle and its direction vector in step; neighbours use the vector to find this piece's
// ends without a sine and cosine of their own. An angle of 90 gives (1, 0, 0).
void Static_Track_Piece_CS::Set_Rest_Angle(float angleY) {
    invisibleAngY = angleY;
    const float a = angleY * Engine::kDeg2Rad;
    restAxis = {std::sin(a), 0, std::cos(a)};
}

void Static_Track_Piece_CS::Anchor_Control(const Static_Track_Piece_CS& rear,
                                           const Static_Track_Piece_CS& front) {
    if (const Engine::Node* anchor = Anchor_Transform.get())
        invisiblePos.x = initialPosX + (anchor->transform().localPosition().x - anchorInitialPosX);
    // A simple piece follows its anchor in X but keeps its starting angle.
    if (Simple_Flag) return;
    const Engine::Vec3 a = rear.invisiblePos + rear.restAxis * Half_Length;
    const Engine::Vec3 b = front.invisiblePos - front.restAxis * Half_Length;
    Set_Rest_Angle(lineAngle(a, b, Invert_Angle, invisibleAngY));
}

void Static_Track_Piece_CS::Dynamic_Control(const Static_Track_Piece_CS& rear,
                                            const Static_Track_Piece_CS& front) {
    if (Simple_Flag) {
        invisiblePos = (rear.invisiblePos + front.invisiblePos) * 0.5f;
        // Half of the short way round: between 350 and 10 this gives 360, where a plain average
        // would give 180.
        Set_Rest_Angle(rear.invisibleAngY +
                       Engine::deltaAngle(rear.invisibleAngY, front.invisibleAngY) * 0.5f);
        return;
    }
    // The gap to fill runs from the rear piece's front end to the front piece's rear end. With
    // both at angle 0, Half_Length 0.1 and centres at z 0 and 0.4, the ends are 0.1 and 0.3 and
    // this piece rests at 0.2.
    const Engine::Vec3 a = rear.invisiblePos + rear.restAxis * Half_Length;
    const Engine::Vec3 b = front.invisiblePos - front.restAxis * Half_Length;
    invisiblePos = (a + b) * 0.5f;
    Set_Rest_Angle(lineAngle(a, b, Invert_Angle, invisibleAngY));
}

void Static_Track_Piece_CS::Slide_Control(const Static_Track_Parent_CS& track,
                                          const Static_Track_Piece_CS& rear) {
    // At 0 the piece sits on its own rest place, at 1 on the rear piece's. When the rate wraps
    // from 1 to 0 the pieces therefore fill the same row of places again and the chain seems to
    // run on.
    const float r = Engine::clamp01(Is_Left ? track.Rate_L : track.Rate_R);
    const Engine::Vec3 position = invisiblePos + (rear.invisiblePos - invisiblePos) * r;
    currentAngles.y = invisibleAngY + Engine::deltaAngle(invisibleAngY, rear.invisibleAngY) * r;
    transform().setLocalPlacement(position, pieceRotation(currentAngles.y));
}

void Static_Track_Piece_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    setRendererEnabled(node(), false);
    setEnabled(false);
}

void Static_Track_Piece_CS::Track_Repaired_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    setRendererEnabled(node(), true);
    setEnabled(true);
}

// Copies up to Pieces_Count pieces, from this one onwards along the front links, and stops early
// at a missing link. The count must not exceed the length of a closed chain, or the walk comes
// round and copies pieces twice.
void Static_Track_Piece_CS::Start_Breaking(float lifeTime) {
    if (Static_Track_Parent_CS* track = Parent_Script.get()) {
        track->Rate_L = 0;
        track->Rate_R = 0;
    }
    Engine::Scene& s = scene();
    Engine::Node* parent = node().parent();
    std::vector<Engine::Node*> copies;
    // A negative count would turn into a huge size in the cast, so it reserves nothing.
    copies.reserve(static_cast<std::size_t>(Pieces_Count > 0 ? Pieces_Count : 0));
    const Static_Track_Piece_CS* piece = this;
    for (int i = 0; i < Pieces_Count && piece; ++i) {
        Engine::Node& copy = s.copy(piece->node(), parent);
        // Must come before the hinges are made: the handler adds the Body that they connect to.
        copy.broadcast(Tank_Messages::Duplicated);
        copies.push_back(&copy);
        s.destroy(copy, lifeTime);
        piece = piece->Front_Script.get();
    }
    // An open chain: each copy hangs on the next one at its front joint.
    for (std::size_t i = 0; i + 1 < copies.size(); ++i) {
        // The last copy gets no hinge, so n copies have n - 1 joints.
        Engine::HingeJoint* hinge = copies[i]->add<Engine::HingeJoint>();
        hinge->connectedBody = copies[i + 1]->get<Engine::Body>();
        hinge->anchor = {0, 0, Half_Length};
        hinge->axis = {1, 0, 0};
        hinge->breakForce = 100000;
    }
}

void Static_Track_Piece_CS::Duplicated() {
    Engine::Node& n = node();
    // The piece may have been hidden with its track before it was copied.
    setRendererEnabled(n, true);
    const Static_Track_Parent_CS* track = Parent_Script.get();
    Engine::Body* body = n.add<Engine::Body>();
    if (track) body->setMass(track->Mass);
    std::vector<Engine::Collider*> colliders;
    n.getAll(colliders);
    for (Engine::Collider* collider : colliders)
        collider->setEnabled(true);
    Engine::Node& reinforce = scene().createNode("Reinforce", &n);
    reinforce.transform().setLocalPosition({0, 0, 0});
    reinforce.add<Engine::SphereShape>()->setRadius(2.0f * Half_Length);
    reinforce.setLayer(Layer_Settings_CS::Reinforce_Layer);
    // Detached so that the hull no longer carries the falling copy along.
    n.transform().setParent(nullptr);
    // Disabled first: a destroyed component still gets this frame's calls until the frame ends.
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun

/*
 * Prepares a piece of a simulated track to become a static one. While the game runs, each frame
 * classifies the piece by a wheel collider near it, until the tank has settled and the clock is
 * stopped. That last classification feeds the conversion, which adds and fills the new component
 * and strips the physics. Neighbours are linked after the pieces are converted, and this component
 * goes last, since neighbours read its type during conversion.
 */
#include "game/tracks/Static_Track_Setting_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshHolder.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Create_IdlerWheel_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Create_SprocketWheel_CS.h"
#include "game/mobility/Create_SupportWheel_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"
#include "game/tracks/Static_Track_Switch_Mesh_CS.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Oakrun {

namespace {

// Piece names are a 12-character prefix ("TrackBelt_L_") and a 1-based index.
constexpr std::size_t kPrefixLength = 12;

// The classes of a physical piece that a static piece has no use for. Named, since they belong to the
// damage and stabilising parts of the game.
constexpr std::string_view kPhysicsOnlyClasses[] = {"Damage_Control_03_Physics_Track_Piece_CS",
                                                    "Stabilizer_CS"};

Engine::Node* childNamed(const Engine::Node& track, const std::string& name) {
    return track.findChild(name);
}

} // namespace

void Static_Track_Setting_CS::onBegin() {
    thisTransform = &node();
    Engine::Node& root = transform().root().node();
    rootTransform = &root;
    bodyRigidbody = root.findInChildren<Engine::Body>();
}

void Static_Track_Setting_CS::onFrame() {
    const Engine::Node* parent = node().parent();
    // The piece must hang under a track object below the root; otherwise its setting component
    // removes itself.
    if (!parent || parent == rootTransform.get()) {
        scene().destroy(*this);
        return;
    }
    Set_Type();
    const Engine::Body* body = bodyRigidbody.get();
    // Only frames slower than 0.1 add to count, so at 0.02 s a frame the clock stops after about
    // 50 of them; without a body it never does.
    if (body && length(body->velocity()) < 0.1f) {
        count += time().deltaTime();
        // The tank has settled: hold the game so that the authoring tool can take the pieces over.
        if (count > 1.0f) services().clock().setTimeScale(0);
    }
}

// Starts from dynamic with no anchor on each call, so a wheel the piece has since left does not
// linger. A wheel is known by the component on its collider's parent node, and the first collider
// that matches decides.
void Static_Track_Setting_CS::Set_Type() {
    type = 2;
    anchorTransform.reset();
    const std::vector<Engine::Collider*> found = services().physics().collidersInSphere(
        transform().position(), 0.1f, Layer_Settings_CS::Bits(Layer_Settings_CS::Layer_Mask));
    for (Engine::Collider* collider : found) {
        Engine::Node* wheel = &collider->node();
        const Engine::Node* group = wheel->parent();
        if (!group) continue;
        if (group->get<Create_RoadWheel_CS>() || group->get<Create_RoadWheel_Type89_CS>()) {
            type = 1;
            anchorTransform = wheel;
            return;
        }
        if (group->get<Create_SprocketWheel_CS>() || group->get<Create_IdlerWheel_CS>() ||
            group->get<Create_SupportWheel_CS>()) {
            type = 0;
            return;
        }
    }
}

// Needs the type found by Set_Type here and on both neighbours. Without a track or parent script
// it logs and leaves the piece as it was.
void Static_Track_Setting_CS::Set_Child_Scripts(Static_Track_Parent_CS* parentScript) {
    Engine::Node& n = node();
    Engine::Node* track = n.parent();
    if (!parentScript || !track) {
        log().error("'Set_Child_Scripts' of '" + n.path() + "' needs the track and its object.");
        return;
    }
    const Engine::Transform& t = transform();
    // The track's children are taken as two equal sides: 180 children give 90 pieces a side, which
    // is also the index of a side's last piece.
    const int half = static_cast<int>(track->transform().childCount() / 2);

    Static_Track_Piece_CS* piece = n.add<Static_Track_Piece_CS>();
    piece->This_Transform = &n;
    piece->Parent_Script = parentScript;
    piece->Is_Left = t.localPosition().y > 0;
    // Only angles strictly between 90 and 270 count as inverted: 200 gives 180, while 30 and
    // exactly 90 give 0.
    const float angleY = t.localEulerAngles().y;
    piece->Invert_Angle = (angleY > 90 && angleY < 270) ? 180.0f : 0.0f;
    piece->Half_Length = parentScript->Length * 0.5f;
    piece->Pieces_Count = half;

    // Neighbours by name, wrapping round at both ends of the side.
    const std::string& name = n.name();
    const std::string prefix = name.substr(0, kPrefixLength);
    int index = 0;
    // The length check keeps the start pointer inside the name; when no digits follow the prefix,
    // index stays 0.
    if (name.size() > kPrefixLength)
        std::from_chars(name.data() + kPrefixLength, name.data() + name.size(), index);
    // On a side of 90, piece 90 finds no 91 and takes 1 as its front; piece 1 finds no 0 and takes
    // 90 as its rear.
    Engine::Node* front = childNamed(*track, prefix + std::to_string(index + 1));
    if (!front) front = childNamed(*track, prefix + "1");
    Engine::Node* rear = childNamed(*track, prefix + std::to_string(index - 1));
    if (!rear) rear = childNamed(*track, prefix + std::to_string(half));
    piece->Front_Transform = front;
    piece->Rear_Transform = rear;

    switch (type) {
    case 1:
        piece->Type = 1;
        if (const Engine::Node* anchor = anchorTransform.get()) {
            piece->Anchor_Name = anchor->name();
            if (const Engine::Node* anchorParent = anchor->parent())
                piece->Anchor_Parent_Name = anchorParent->name();
        }
        break;
    case 0: {
        // A piece on a sprocket, idler or support wheel next to one on a road wheel must follow it.
        auto anchoredNeighbour = [](const Engine::Node* neighbour) {
            const Static_Track_Setting_CS* setting =
                neighbour ? neighbour->get<Static_Track_Setting_CS>() : nullptr;
            // Reads the neighbour's wheel classification, not its piece's Type, so the result does
            // not depend on which piece is converted first.
            return setting && setting->type == 1;
        };
        piece->Type = (anchoredNeighbour(front) || anchoredNeighbour(rear)) ? 2 : 0;
        break;
    }
    default: piece->Type = 2; break;
    }

    if (Use_2ndPiece) {
        auto* sw = n.add<Static_Track_Switch_Mesh_CS>();
        sw->Piece_Script = piece;
        sw->Parent_Script = parentScript;
        Engine::MeshHolder* holder = n.get<Engine::MeshHolder>();
        sw->This_MeshFilter = holder;
        sw->Mesh_A = holder ? holder->mesh : nullptr;
        const Engine::MeshHolder* frontHolder = front ? front->get<Engine::MeshHolder>() : nullptr;
        sw->Mesh_B = frontHolder ? frontHolder->mesh : nullptr;
        sw->Is_Left = piece->Is_Left;
    }

    // No physics is left on a static piece.
    Engine::Scene& s = scene();
    // Matches are gathered first, so nothing is destroyed while the component list is being
    // walked.
    std::vector<Engine::Component*> strip;
    for (const auto& c : n.components()) {
        if (c->isDestroyed()) continue;
        if (dynamic_cast<Engine::HingeJoint*>(c.get()) || dynamic_cast<Engine::Body*>(c.get())) {
            strip.push_back(c.get());
            continue;
        }
        for (std::string_view cls : kPhysicsOnlyClasses)
            if (c->classInfo().name() == cls) strip.push_back(c.get());
    }
    // Joints first: they need their body until they go.
    for (Engine::Component* c : strip)
        if (dynamic_cast<Engine::Joint*>(c)) s.destroyNow(*c);
    for (Engine::Component* c : strip)
        if (!c->isDestroyed()) s.destroyNow(*c);
    std::vector<Engine::Collider*> colliders;
    n.getAll(colliders);
    for (Engine::Collider* collider : colliders)
        collider->setEnabled(false);
    // Gathered before destruction for the same reason; children on other layers stay.
    std::vector<Engine::Node*> reinforcements;
    for (const Engine::Transform* child : transform().children())
        if (child->node().layer() == Layer_Settings_CS::Reinforce_Layer)
            reinforcements.push_back(&child->node());
    for (Engine::Node* child : reinforcements)
        s.destroyNow(*child);
}

// A separate pass, because a neighbour may not have its piece component yet while this one is
// being converted. A neighbour without one leaves a null link.
void Static_Track_Setting_CS::Set_Front_And_Rear_Scripts() {
    Static_Track_Piece_CS* piece = node().get<Static_Track_Piece_CS>();
    if (!piece) return;
    const Engine::Node* front = piece->Front_Transform.get();
    const Engine::Node* rear = piece->Rear_Transform.get();
    piece->Front_Script = front ? front->get<Static_Track_Piece_CS>() : nullptr;
    piece->Rear_Script = rear ? rear->get<Static_Track_Piece_CS>() : nullptr;
}

// Call it only once the neighbours are converted too: a missing setting component counts as not
// anchored, so a type 0 piece beside a road wheel piece would get Type 0 instead of 2.
void Static_Track_Setting_CS::Remove_Setting_Script() {
    scene().destroyNow(*this);
}

} // namespace Brackenfold::Oakrun

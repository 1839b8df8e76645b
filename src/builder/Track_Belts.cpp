#include "builder/Gear_Builders.h"
#include "builder/Procedural_Mesh.h"
#include "builder/Tank_Builder.h"
#include "builder/Track_Looks.h"
#include "builder/Track_Path.h"
#include "builder/Track_Wheels.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Create_IdlerWheel_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Create_SprocketWheel_CS.h"
#include "game/mobility/Create_SupportWheel_CS.h"
#include "game/mobility/Create_TrackBelt_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"
#include "game/tracks/Static_Track_Switch_Mesh_CS.h"
#include "game/tracks/Track_Joint_CS.h"

#include <cmath>

// The static track: a closed chain of link objects round each side's wheels. The track object is the hull's
// child that carries the Create_TrackBelt_CS, named "Track" and turned like the wheel groups (local X up, Y
// to the left, Z forward); its children are only the links, "TrackBelt_L_1" .. "TrackBelt_L_N" and
// "TrackBelt_R_1" .. "TrackBelt_R_N", numbered in the sense the chain runs when the reference wheel's Euler Y
// angle grows (forward along the bottom run, back along the top): a link's front neighbour is the next
// number, the last one's the first. Each side is laid on the belt round its wheels (Track_Path.h), the
// middle of the links a half link's thickness inside where the wheels meet the ground, so the links' outer
// faces touch the ground where the wheels' colliders do; the pitch is the record's Spacing adjusted so that
// a whole number of links (an even number when they alternate two shapes) closes the loop exactly.
//
// Each link is classified as the authoring aid (Static_Track_Setting_CS) classifies a simulated one: the
// colliders within 0.1 of its middle, in the order the world returns them (the order they were made), decide
// by the record on their object's parent: a road wheel anchors it (type 1), a sprocket, idler or support
// wheel holds it where it was built (type 0), nothing leaves it hanging between its neighbours (type 2), as
// does a type 0 next to a type 1. The reference wheels are the sides' simulated wheels with a mesh
// (Track_Wheels.h); they run the track at the radius where they meet the ground, so the bottom run stands
// still on the ground. A loose copy of a broken track collides through the box of the record's Collider_Info
// that every link carries, disabled, on the wheels' layer.

namespace Brackenfold::Oakrun::Builder {

namespace {

constexpr float kSagPerMetre = 0.012f; // the top run between two support rollers, at its middle
constexpr int kMostLinks = 400;        // a side

// Whether a collider reaches within `radius` of `point` (spheres and boxes; other shapes never decide).
bool overlaps(const Engine::Collider& c, const Vec3& point, float radius) {
    const Engine::Transform& t = c.transform();
    const Vec3 s = t.lossyScale();
    if (const auto* sphere = dynamic_cast<const Engine::SphereShape*>(&c)) {
        const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        return Engine::distance(t.transformPoint(c.centre()), point) < radius + sphere->radius() * scale;
    }
    if (const auto* box = dynamic_cast<const Engine::BoxShape*>(&c)) {
        const Vec3 local = t.inverseTransformPoint(point) - c.centre();
        const Vec3 h = box->size() * 0.5f;
        const Vec3 nearest{Engine::clamp(local.x, -h.x, h.x), Engine::clamp(local.y, -h.y, h.y),
                           Engine::clamp(local.z, -h.z, h.z)};
        return Engine::length(Engine::scale(local - nearest, s)) < radius;
    }
    return false;
}

struct Decision {
    int type = 2;
    Node* anchor = nullptr;
};

// The authoring aid's classification of a link at `point` (world).
Decision classify(Node& hull, const Vec3& point) {
    const std::uint32_t mask = Layer_Settings_CS::Bits(Layer_Settings_CS::Layer_Mask);
    Decision d;
    bool decided = false;
    hull.visit(
        [&](Node& n) {
            if (decided || !n.parent()) return;
            if (!(mask & (1u << static_cast<unsigned>(n.layer())))) return;
            std::vector<Engine::Collider*> colliders;
            n.getAll(colliders);
            for (const Engine::Collider* c : colliders) {
                if (!c->enabled() || !overlaps(*c, point, 0.1f)) continue;
                Node& parent = *n.parent();
                if (parent.get<Create_RoadWheel_CS>() || parent.get<Create_RoadWheel_Type89_CS>()) {
                    d = {1, &n};
                    decided = true;
                    return;
                }
                if (parent.get<Create_SprocketWheel_CS>() || parent.get<Create_IdlerWheel_CS>() ||
                    parent.get<Create_SupportWheel_CS>()) {
                    d = {0, nullptr};
                    decided = true;
                    return;
                }
            }
        },
        false);
    return d;
}

struct Side {
    bool left = true;
    const Track_Wheel* reference = nullptr;
    Track_Chain chain;
};

} // namespace

void layTrackBelts(Context& ctx, Node& hull) {
    std::vector<Node*> belts;
    for (const Engine::Transform* child : hull.transform().children())
        if (child->node().get<Create_TrackBelt_CS>()) belts.push_back(&child->node());
    if (belts.empty()) return;
    for (std::size_t i = 1; i < belts.size(); ++i)
        ctx.warning(*belts[i], "the hull has a static track already ('" + belts[0]->name() +
                                   "'); this Create_TrackBelt_CS is not laid.");
    Node& track = *belts[0];
    Create_TrackBelt_CS& r = *track.get<Create_TrackBelt_CS>();
    Checker check{ctx, track, "Create_TrackBelt_CS"};
    check.above("Spacing", r.Spacing, 0.02f);
    check.above("Distance", r.Distance, 0);
    check.above("Track_Mass", r.Track_Mass, 0);
    check.atLeast("Joint_Offset", r.Joint_Offset, 0);
    check.above("Collider_Info.size.x", r.Collider_Info.size.x, 0);
    check.above("Collider_Info.size.y", r.Collider_Info.size.y, 0);
    check.above("Collider_Info.size.z", r.Collider_Info.size.z, 0);
    if (!check.ok) {
        ctx.warning(track, "the track is not laid.");
        return;
    }

    track.transform().setLocalRotation(groupRotation());
    const std::vector<Track_Wheel> wheels = Survey_Wheels(hull);

    Side sides[2];
    for (int s = 0; s < 2; ++s) {
        Side& side = sides[s];
        side.left = s == 0;
        const std::vector<Track_Circle> circles =
            Side_Circles(wheels, side.left, track.transform(), 2, 0, Track_Thickness * 0.5f);
        const Track_Outline outline = Outline_Around(circles);
        if (outline.empty()) {
            ctx.error(track, "Create_TrackBelt_CS", "Distance",
                      std::string("the ") + (side.left ? "left" : "right") +
                          " side has no wheels to lay the track round (at least two that do not hold one "
                          "another); the track is not laid.");
            return;
        }
        side.reference = Reference_Wheel(wheels, side.left);
        if (!side.reference) {
            ctx.error(
                track, "Create_TrackBelt_CS", "Static_Flag",
                std::string("the ") + (side.left ? "left" : "right") +
                    " side has no simulated wheel with a mesh to run the track; the track is not laid.");
            return;
        }
        const Track_Polyline path = Sample_Outline(outline, circles, 2.0f * Engine::kDeg2Rad, kSagPerMetre);
        int count = static_cast<int>(std::lround(path.length / r.Spacing));
        if (r.Use_2ndPiece) count = 2 * static_cast<int>(std::lround(path.length / (2 * r.Spacing)));
        if (count < 6 || count > kMostLinks) {
            ctx.error(track, "Create_TrackBelt_CS", "Spacing",
                      "the track round the wheels is " + number(path.length) + " m long, which makes " +
                          std::to_string(count) + " links of " + number(r.Spacing) +
                          " m; a side takes 6 to " + std::to_string(kMostLinks) + ". The track is not laid.");
            return;
        }
        if (s == 1 && count != static_cast<int>(sides[0].chain.joints.size()))
            count = static_cast<int>(sides[0].chain.joints.size()); // both sides alike
        side.chain = Close_Chain(path, count);
        if (side.chain.joints.size() != static_cast<std::size_t>(count)) {
            ctx.error(track, "Create_TrackBelt_CS", "Spacing", "the links do not close round the wheels.");
            return;
        }
    }
    const float pitch = 0.5f * (sides[0].chain.pitch + sides[1].chain.pitch);
    if (std::fabs(sides[0].chain.pitch - sides[1].chain.pitch) > 0.002f)
        ctx.warning(track, "the two sides' wheels differ: their links are " + number(sides[0].chain.pitch) +
                               " and " + number(sides[1].chain.pitch) + " m long; both get " + number(pitch) +
                               " m, and the chains do not quite close.");
    const int count = static_cast<int>(sides[0].chain.joints.size());
    track.setName("Track");

    // The track's parent component: the reference wheels, the pitch, the running radius.
    auto* parent = track.add<Static_Track_Parent_CS>();
    const Track_Wheel& refL = *sides[0].reference;
    const Track_Wheel& refR = *sides[1].reference;
    parent->Reference_L = refL.node->handle();
    parent->Reference_R = refR.node->handle();
    parent->Reference_Name_L = refL.node->name();
    parent->Reference_Name_R = refR.node->name();
    parent->Reference_Parent_Name_L = refL.group->name();
    parent->Reference_Parent_Name_R = refR.group->name();
    parent->Length = pitch;
    parent->Radius_Offset = refL.radius - Mesh_Radius(*refL.node) + refL.radiusOffset;
    parent->Mass = r.Track_Mass;

    // The looks: the record's meshes or the builder's links, shared by every link of a shape and side.
    const Track_Looks looks = Track_Links_Look(r, pitch);

    // The links of both sides first (the children of the track are only these), then their components.
    std::vector<Node*> links[2];
    for (int s = 0; s < 2; ++s) {
        const bool left = s == 0;
        const Track_Chain& chain = sides[s].chain;
        for (int k = 0; k < count; ++k) {
            const Engine::Vec2 a = chain.joints[k], b = chain.joints[(k + 1) % count];
            const Engine::Vec2 mid = (a + b) * 0.5f, dir = Engine::normalized(b - a);
            const float angle = std::atan2(dir.y, dir.x) * Engine::kRad2Deg;
            Node& link = ctx.scene.createNode(
                std::string("TrackBelt_") + sideName(left) + "_" + std::to_string(k + 1), &track);
            link.setLayer(Layer_Settings_CS::Wheels_Layer);
            link.transform().setLocalPlacement({mid.y, sideSign(left) * r.Distance * 0.5f, mid.x},
                                               Quat::fromEuler(0, angle, 270));
            const bool second = r.Use_2ndPiece && k % 2 == 1;
            addLook(link, looks.link[s][second ? 1 : 0], nullptr,
                    second ? looks.secondMaterials : looks.materials);
            auto* box = link.add<Engine::BoxShape>();
            box->setSize(r.Collider_Info.size);
            box->setCentre(r.Collider_Info.center);
            applyMaterial(*box, r.Collider_Material);
            box->setEnabled(false);
            links[s].push_back(&link);
        }
    }

    for (int s = 0; s < 2; ++s) {
        const bool left = s == 0;
        std::vector<Decision> decided;
        for (Node* link : links[s])
            decided.push_back(classify(hull, link->transform().position()));
        std::vector<Static_Track_Piece_CS*> pieces;
        for (int k = 0; k < count; ++k) {
            Node& link = *links[s][k];
            auto* piece = link.add<Static_Track_Piece_CS>();
            piece->This_Transform = link.handle();
            piece->Parent_Script = parent;
            piece->Is_Left = link.transform().localPosition().y > 0;
            const float euler = link.transform().localEulerAngles().y;
            piece->Invert_Angle = (euler > 90 && euler < 270) ? 180.0f : 0.0f;
            piece->Half_Length = pitch * 0.5f;
            piece->Pieces_Count = static_cast<int>(track.transform().childCount()) / 2;
            const Decision& d = decided[k];
            piece->Type = d.type;
            if (d.type == 1) {
                piece->Anchor_Name = d.anchor->name();
                piece->Anchor_Parent_Name = d.anchor->parent()->name();
            } else if (d.type == 0 &&
                       (decided[(k + 1) % count].type == 1 || decided[(k + count - 1) % count].type == 1)) {
                piece->Type = 2;
            }
            pieces.push_back(piece);
        }
        for (int k = 0; k < count; ++k) {
            Static_Track_Piece_CS& piece = *pieces[k];
            Static_Track_Piece_CS& front = *pieces[(k + 1) % count];
            Static_Track_Piece_CS& rear = *pieces[(k + count - 1) % count];
            piece.Front_Transform = front.node().handle();
            piece.Rear_Transform = rear.node().handle();
            piece.Front_Script = &front;
            piece.Rear_Script = &rear;
            if (r.Use_2ndPiece) {
                auto* swap = piece.node().add<Static_Track_Switch_Mesh_CS>();
                swap->Piece_Script = &piece;
                swap->Parent_Script = parent;
                swap->This_MeshFilter = piece.node().get<Engine::MeshHolder>();
                swap->Mesh_A = piece.node().get<Engine::MeshHolder>()->mesh;
                swap->Mesh_B = front.node().get<Engine::MeshHolder>()->mesh;
                swap->Is_Left = piece.Is_Left;
            }
            if (r.Use_Joint) {
                // The pin at this link's front joint, a child of this link, turned halfway to the next one.
                Node& pin = ctx.scene.createNode(
                    std::string("TrackJoint_") + sideName(left) + "_" + std::to_string(k + 1), &piece.node());
                const float offset = r.Joint_Offset > 0 ? r.Joint_Offset : pitch * 0.5f;
                const Quat between = inverse(piece.node().transform().localRotation()) *
                                     front.node().transform().localRotation();
                pin.transform().setLocalPlacement({0, 0, pitch * 0.5f},
                                                  Engine::slerp(Quat::identity(), between, 0.5f));
                addLook(pin, looks.pin[s], nullptr, looks.pinMaterials);
                if (auto* d = pin.get<Engine::Drawable>()) d->castShadows = r.Joint_Shadow;
                auto* joint = pin.add<Track_Joint_CS>();
                joint->Base_Transform = piece.node().handle();
                joint->Front_Transform = front.node().handle();
                joint->Joint_Offset = offset;
                joint->Is_Left = piece.Is_Left;
            }
        }
    }
}

} // namespace Brackenfold::Oakrun::Builder

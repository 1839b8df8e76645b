/*
 * Turns the hull's finished wheel groups into a flat list that can be queried one side at a time.
 * Survey_Wheels fills the list; Reference_Wheel and Side_Circles then read it, picking a side by
 * its `left` flag. Both hand out pointers into the caller's vector, so that vector must outlive
 * them and must not grow or be reordered while they are in use. Support wheels become circles but
 * are not candidates for the reference wheel.
 */
#include "builder/Track_Wheels.h"

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Create_IdlerWheel_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Create_SprocketWheel_CS.h"
#include "game/mobility/Create_SupportWheel_CS.h"

#include <cmath>

namespace Brackenfold::Oakrun::Builder {

std::vector<Track_Wheel> Survey_Wheels(Node& hull) {
    std::vector<Track_Wheel> out;
    for (const Engine::Transform* child : hull.transform().children()) {
        Node& group = child->node();
        Wheel_Kind kind;
        // Road records supply no offset, so their wheels keep 0.
        float recordRadius = 0, offset = 0;
        if (auto* r = group.get<Create_RoadWheel_CS>()) {
            kind = Wheel_Kind::Road;
            recordRadius = r->Wheel_Radius;
        } else if (auto* b = group.get<Create_RoadWheel_Type89_CS>()) {
            kind = Wheel_Kind::Road;
            recordRadius = b->Wheel_Radius;
        } else if (auto* s = group.get<Create_SprocketWheel_CS>()) {
            kind = Wheel_Kind::Sprocket;
            recordRadius = s->Wheel_Radius;
            offset = s->Radius_Offset;
        } else if (auto* i = group.get<Create_IdlerWheel_CS>()) {
            kind = Wheel_Kind::Idler;
            recordRadius = i->Wheel_Radius;
            offset = i->Radius_Offset;
        } else if (auto* u = group.get<Create_SupportWheel_CS>()) {
            kind = Wheel_Kind::Support;
            recordRadius = u->Wheel_Radius;
            offset = u->Radius_Offset;
        } else {
            continue;
        }
        group.visit([&](Node& n) {
            if (&n == &group || n.layer() != Layer_Settings_CS::Wheels_Layer) return;
            if (!n.get<Engine::MeshHolder>() || n.name().find("Wheel") == std::string::npos) return;
            Track_Wheel w;
            w.node = &n;
            w.group = &group;
            w.kind = kind;
            // The side is the sign of the wheel's position along its group's own Y axis, not the
            // hull's X; exactly 0 counts as right.
            w.left = group.transform().inverseTransformPoint(n.transform().position()).y > 0;
            w.physical = n.get<Engine::Body>() != nullptr;
            const auto* sphere = n.get<Engine::SphereShape>();
            w.radius = sphere ? sphere->radius() : recordRadius;
            w.radiusOffset = offset;
            out.push_back(w);
        });
    }
    return out;
}

const Track_Wheel* Reference_Wheel(const std::vector<Track_Wheel>& wheels, bool left) {
    // Kind outranks list order: the whole list is searched for one kind before the next is tried,
    // so a sprocket at the end still beats an idler at the start. Static wheels and wheels without
    // a mesh are passed over.
    for (Wheel_Kind kind : {Wheel_Kind::Sprocket, Wheel_Kind::Idler, Wheel_Kind::Road})
        for (const Track_Wheel& w : wheels) {
            if (w.left != left || w.kind != kind || !w.physical) continue;
            const auto* holder = w.node->get<Engine::MeshHolder>();
            if (holder && holder->mesh) return &w;
        }
    return nullptr;
}

float Mesh_Radius(const Node& wheel) {
    const auto* holder = wheel.get<Engine::MeshHolder>();
    return holder && holder->mesh ? holder->mesh->bounds().extents.x : 0.0f;
}

std::vector<Track_Circle> Side_Circles(const std::vector<Track_Wheel>& wheels, bool left,
                                       const Engine::Transform& frame, int along, int up, float inset,
                                       std::vector<const Track_Wheel*>* which) {
    std::vector<Track_Circle> circles;
    for (const Track_Wheel& w : wheels) {
        if (w.left != left) continue;
        const Vec3 p = frame.inverseTransformPoint(w.node->transform().position());
        Track_Circle c;
        c.centre = {p[along], p[up]};
        // A 0.35 wheel with an inset of 0.05 gives a 0.30 circle; an inset as large as the wheel
        // gives 0.01, so the radius stays above zero.
        c.radius = std::max(w.radius - inset, 0.01f);
        c.support = w.kind == Wheel_Kind::Support;
        circles.push_back(c);
        // Appended in step with the circles and not cleared first, so pass an empty vector if its
        // indices are to match theirs.
        if (which) which->push_back(&w);
    }
    return circles;
}

} // namespace Brackenfold::Oakrun::Builder

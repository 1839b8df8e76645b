#include "builder/Gear_Builders.h"
#include "builder/Procedural_Mesh.h"
#include "builder/Tank_Builder.h"
#include "builder/Track_Looks.h"
#include "builder/Track_Path.h"
#include "builder/Track_Wheels.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_ScrollTrack_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Track_Deform_CS.h"
#include "game/tracks/Track_LOD_Control_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

#include <cmath>

// Scroll tracks: one belt mesh per side on the hull's child that carries the Create_ScrollTrack_CS, named
// "ScrollTrack_L" or "ScrollTrack_R" and kept in the hull's own axes (Y up). The belt's middle runs round the
// side's wheels half its Height inside where they meet the ground (or along the record's arcs:
// Position_Array, Radius_Array, Start_Angle_Array, End_Angle_Array, in running order, the angles in degrees
// counter-clockwise from forward seen with the front to the right, 90 up), Width wide at Pos_X across (0: at
// the side's wheels). Its texture runs along the belt, one repeat per Scale metres (adjusted so that the loop
// holds a whole number), and Track_Scroll_CS moves it at the speed of the ground under the reference wheel:
// Scroll_Rate = (pi / 180) x that wheel's collider radius / the repeat, per degree. The belt rests on each
// simulated road wheel of its side over a stretch round the wheel's bottom; that stretch's vertices are the
// wheel's group in Track_Deform_CS, so the belt rises and falls with the wheel and runs straight from wheel
// to wheel. Guide teeth (Guide_Count rows at Guide_Positions across, Guide_Height high, Guide_Line_Top long
// at the foot and Guide_Line_Bottom at the tip) stand on the inner face. A hull that also has a static track
// gets Track_LOD_Control_CS to show one kind or the other.

namespace Brackenfold::Oakrun::Builder {

namespace {

constexpr float kArcStep = 12.0f * Engine::kDeg2Rad;

Engine::Vec2 unitAt(float a) {
    return {std::cos(a), std::sin(a)};
}

// The loop as stations: round every arc, and on each road wheel a stretch either side of where the belt
// touches it, those of the wheel's group.
void stationsOf(const Track_Outline& outline, const std::vector<Track_Circle>& circles,
                const std::vector<int>& anchorOf, std::vector<Scroll_Station>& stations,
                std::vector<int>& groups, float& length) {
    const std::size_t n = outline.turns.size();
    auto add = [&](Engine::Vec2 p, Engine::Vec2 normal, int group) {
        if (!stations.empty() && Engine::distance(stations.back().point, p) < 1e-4f) {
            if (stations.back().normal == normal || group < 0) return;
        }
        stations.push_back({p, normal, 0});
        groups.push_back(group);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Track_Outline::Turn& t = outline.turns[i];
        const Track_Outline::Turn& prev = outline.turns[(i + n - 1) % n];
        const Track_Outline::Turn& next = outline.turns[(i + 1) % n];
        const Track_Circle& c = circles[t.circle];
        const int group = anchorOf[t.circle];
        const Engine::Vec2 inRun = t.in - prev.out, outRun = next.in - t.out;
        const float reach = c.radius * 0.35f;
        if (group >= 0 && Engine::length(inRun) > 1e-3f) {
            const Engine::Vec2 d = Engine::normalized(inRun);
            add(t.in - d * std::min(reach, 0.4f * Engine::length(inRun)), {d.y, -d.x}, group);
        }
        const int steps = t.sweep > 1e-4f ? static_cast<int>(std::ceil(t.sweep / kArcStep)) : 0;
        for (int k = 0; k <= steps; ++k) {
            const float a = t.from + (steps ? t.sweep * static_cast<float>(k) / steps : 0.0f);
            add(c.centre + unitAt(a) * c.radius, unitAt(a), group);
        }
        if (group >= 0 && Engine::length(outRun) > 1e-3f) {
            const Engine::Vec2 d = Engine::normalized(outRun);
            add(t.out + d * std::min(reach, 0.4f * Engine::length(outRun)), {d.y, -d.x}, group);
        }
    }
    if (stations.size() > 1 && Engine::distance(stations.front().point, stations.back().point) < 1e-4f) {
        stations.pop_back();
        groups.pop_back();
    }
    float s = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        stations[i].along = s;
        s += Engine::distance(stations[i].point, stations[(i + 1) % stations.size()].point);
    }
    length = s;
}

// The record's arcs as an outline; empty (with an error) when they do not make one.
bool outlineFromArcs(Context& ctx, Node& where, const Create_ScrollTrack_CS& r, float inset,
                     std::vector<Track_Circle>& circles, Track_Outline& outline) {
    const std::size_t n = r.Position_Array.size();
    if (r.Radius_Array.size() != n || r.Start_Angle_Array.size() != n || r.End_Angle_Array.size() != n) {
        ctx.error(
            where, "Create_ScrollTrack_CS", "Radius_Array",
            "Position_Array, Radius_Array, Start_Angle_Array and End_Angle_Array must be as long as one "
            "another (" +
                std::to_string(n) + ", " + std::to_string(r.Radius_Array.size()) + ", " +
                std::to_string(r.Start_Angle_Array.size()) + ", " + std::to_string(r.End_Angle_Array.size()) +
                "); the track is not made.");
        return false;
    }
    if (n < 2) {
        ctx.error(where, "Create_ScrollTrack_CS", "Position_Array",
                  "an outline takes at least two arcs; the track is not made.");
        return false;
    }
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(r.Radius_Array[i] > inset)) {
            ctx.error(where, "Create_ScrollTrack_CS", "Radius_Array[" + std::to_string(i) + "]",
                      "must be above half the track's Height (" + number(inset) + "), not " +
                          number(r.Radius_Array[i]) + "; the track is not made.");
            return false;
        }
        const Vec3 p = r.Position_Array[i];
        circles.push_back({{p.z, p.y}, r.Radius_Array[i] - inset, false});
        Track_Outline::Turn t;
        t.circle = static_cast<int>(i);
        t.from = r.Start_Angle_Array[i] * Engine::kDeg2Rad;
        t.sweep = Engine::wrap(r.End_Angle_Array[i] - r.Start_Angle_Array[i], 360.0f) * Engine::kDeg2Rad;
        t.in = circles[i].centre + unitAt(t.from) * circles[i].radius;
        t.out = circles[i].centre + unitAt(t.from + t.sweep) * circles[i].radius;
        outline.turns.push_back(t);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Engine::Vec2 a = circles[i].centre, b = circles[(i + 1) % n].centre;
        area += a.x * b.y - b.x * a.y;
    }
    if (area <= 0) {
        ctx.error(
            where, "Create_ScrollTrack_CS", "Position_Array",
            "the arcs must run forward along the bottom and back along the top (counter-clockwise with the "
            "front to the right); the track is not made.");
        return false;
    }
    return true;
}

Node* makeScrollTrack(Context& ctx, Node& obj, Create_ScrollTrack_CS& r,
                      const std::vector<Track_Wheel>& wheels) {
    Checker check{ctx, obj, "Create_ScrollTrack_CS"};
    check.above("Width", r.Width, 0);
    check.above("Height", r.Height, 0);
    check.above("Scale", r.Scale, 0);
    check.atLeast("Guide_Height", r.Guide_Height, 0);
    check.above("Guide_Line_Top", r.Guide_Line_Top, 0);
    check.atLeast("Guide_Line_Bottom", r.Guide_Line_Bottom, 0);
    if (r.Guide_Count < 0) {
        ctx.error(obj, "Create_ScrollTrack_CS", "Guide_Count",
                  "must be at least 0, not " + std::to_string(r.Guide_Count) + ".");
        check.ok = false;
    }
    if (!check.ok) {
        ctx.warning(obj, "the scroll track is not made.");
        return nullptr;
    }
    const bool left = r.Is_Left;
    obj.transform().setLocalRotation(Quat::identity());

    const Track_Wheel* reference = Reference_Wheel(wheels, left);
    if (!reference) {
        ctx.error(obj, "Create_ScrollTrack_CS", "Is_Left",
                  std::string("the ") + (left ? "left" : "right") +
                      " side has no simulated wheel with a mesh to run the track; the track is not made.");
        return nullptr;
    }
    // The side's simulated road wheels bend the belt.
    std::vector<const Track_Wheel*> anchors;
    for (const Track_Wheel& w : wheels)
        if (w.left == left && w.kind == Wheel_Kind::Road && w.physical && w.group->get<Create_RoadWheel_CS>())
            anchors.push_back(&w);

    const float inset = r.Height * 0.5f;
    std::vector<Track_Circle> circles;
    std::vector<int> anchorOf;
    Track_Outline outline;
    float across = r.Pos_X;
    if (!r.Position_Array.empty()) {
        if (!outlineFromArcs(ctx, obj, r, inset, circles, outline)) return nullptr;
        // An arc round a road wheel (its centre within 5 cm) belongs to that wheel.
        for (const Track_Circle& c : circles) {
            int found = -1;
            for (std::size_t a = 0; a < anchors.size(); ++a) {
                const Vec3 p =
                    obj.transform().inverseTransformPoint(anchors[a]->node->transform().position());
                if (Engine::distance(Engine::Vec2{p.z, p.y}, c.centre) < 0.05f) found = static_cast<int>(a);
            }
            anchorOf.push_back(found);
        }
    } else {
        std::vector<const Track_Wheel*> which;
        circles = Side_Circles(wheels, left, obj.transform(), 2, 1, inset, &which);
        outline = Outline_Around(circles);
        if (outline.empty()) {
            ctx.error(obj, "Create_ScrollTrack_CS", "Position_Array",
                      std::string("no arcs, and the ") + (left ? "left" : "right") +
                          " side has no wheels to run the track round; the track is not made.");
            return nullptr;
        }
        for (const Track_Wheel* w : which) {
            int found = -1;
            for (std::size_t a = 0; a < anchors.size(); ++a)
                if (anchors[a] == w) found = static_cast<int>(a);
            anchorOf.push_back(found);
        }
    }
    if (across == 0) {
        float sum = 0;
        int count = 0;
        for (const Track_Wheel& w : wheels)
            if (w.left == left) {
                sum += obj.transform().inverseTransformPoint(w.node->transform().position()).x;
                ++count;
            }
        across = count ? sum / static_cast<float>(count) : 0.0f;
    }

    std::vector<Scroll_Station> stations;
    std::vector<int> stationGroups;
    float length = 0;
    stationsOf(outline, circles, anchorOf, stations, stationGroups, length);
    if (stations.size() < 3 || !(length > 0)) {
        ctx.error(obj, "Create_ScrollTrack_CS", "Position_Array",
                  "the outline has no length; the track is not made.");
        return nullptr;
    }
    Scroll_Belt belt;
    belt.centreX = across;
    belt.width = r.Width;
    belt.height = r.Height;
    belt.repeat = length / std::max(1.0f, std::round(length / r.Scale));
    belt.guideHeight = r.Guide_Height;
    belt.guideFoot = r.Guide_Line_Top;
    belt.guideTip = r.Guide_Line_Bottom;
    belt.guideWidth = r.Width * 0.1f;
    belt.guideSpacing = belt.repeat * 0.5f;
    for (int g = 0; g < r.Guide_Count; ++g)
        belt.guideX.push_back(g < static_cast<int>(r.Guide_Positions.size())
                                  ? r.Guide_Positions[g]
                                  : r.Width * ((static_cast<float>(g) + 1) / (r.Guide_Count + 1) - 0.5f));
    obj.setName(left ? "ScrollTrack_L" : "ScrollTrack_R");
    std::vector<int> vertexGroups;
    std::shared_ptr<Engine::Mesh> mesh;
    if (r.Saved_Mesh) {
        // A mesh of the record's own: each road wheel takes the vertices round its bottom.
        mesh = r.Saved_Mesh;
        vertexGroups.assign(mesh->vertices.size(), -1);
        for (std::size_t v = 0; v < mesh->vertices.size(); ++v)
            for (std::size_t a = 0; a < anchors.size(); ++a) {
                const Vec3 c =
                    obj.transform().inverseTransformPoint(anchors[a]->node->transform().position());
                const Vec3 q = mesh->vertices[v];
                const float reach = anchors[a]->radius + r.Height;
                if (q.y < c.y && Engine::distance(Engine::Vec2{q.z, q.y}, Engine::Vec2{c.z, c.y}) < reach)
                    vertexGroups[v] = static_cast<int>(a);
            }
    } else {
        mesh = Make_Scroll_Track(stations, length, belt, stationGroups, vertexGroups);
        mesh->name = obj.name() + "_Mesh";
    }
    addLook(obj, mesh, r.Mat ? r.Mat : Builder_Material("Builder_Scroll_Track", {1, 1, 1, 1}, "track_links"),
            {});

    auto* scroll = obj.add<Track_Scroll_CS>();
    scroll->Is_Left = left;
    scroll->Reference_Wheel = reference->node->handle();
    scroll->Reference_Name = reference->node->name();
    scroll->Reference_Parent_Name = reference->group->name();
    scroll->Scroll_Rate = Engine::kDeg2Rad * reference->radius / belt.repeat;
    scroll->Scroll_Y_Axis = false;

    auto* deform = obj.add<Track_Deform_CS>();
    deform->Anchor_Num = static_cast<int>(anchors.size());
    deform->Initial_Vertices = mesh->vertices;
    for (std::size_t a = 0; a < anchors.size(); ++a) {
        Node& wheel = *anchors[a]->node;
        deform->Anchor_Array.emplace_back(&wheel);
        deform->Anchor_Names.push_back(wheel.name());
        deform->Anchor_Parent_Names.push_back(wheel.parent()->name());
        deform->Initial_Pos_Array.push_back(wheel.transform().localPosition().x);
        deform->Width_Array.push_back(r.Width);
        deform->Height_Array.push_back(r.Height);
        deform->Offset_Array.push_back(obj.transform().inverseTransformPoint(wheel.transform().position()).z);
        std::vector<int> group;
        for (std::size_t v = 0; v < vertexGroups.size(); ++v)
            if (vertexGroups[v] == static_cast<int>(a)) group.push_back(static_cast<int>(v));
        deform->Movable_Vertices_List.emplace_back(std::move(group));
    }
    return &obj;
}

} // namespace

void makeScrollTracks(Context& ctx, Node& hull) {
    std::vector<Node*> objects;
    for (const Engine::Transform* child : hull.transform().children())
        if (child->node().get<Create_ScrollTrack_CS>()) objects.push_back(&child->node());
    if (objects.empty()) return;
    const std::vector<Track_Wheel> wheels = Survey_Wheels(hull);
    Node* made[2] = {nullptr, nullptr};
    for (Node* obj : objects) {
        Create_ScrollTrack_CS& r = *obj->get<Create_ScrollTrack_CS>();
        Node*& slot = made[r.Is_Left ? 0 : 1];
        if (slot) {
            ctx.warning(*obj, std::string("the hull has a ") + (r.Is_Left ? "left" : "right") +
                                  " scroll track already; this one is not made.");
            continue;
        }
        slot = makeScrollTrack(ctx, *obj, r, wheels);
    }
    Node* track = hull.findChild("Track");
    if (track && track->get<Static_Track_Parent_CS>() && made[0] && made[1] &&
        !hull.get<Track_LOD_Control_CS>()) {
        auto* lod = hull.add<Track_LOD_Control_CS>();
        lod->Static_Track = track->handle();
        lod->Scroll_Track_L = made[0]->handle();
        lod->Scroll_Track_R = made[1]->handle();
    }
}

} // namespace Brackenfold::Oakrun::Builder

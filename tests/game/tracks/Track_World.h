#pragma once

// A hull in a real headless scene (Bullet world, the game's layer table) with hand-made running gear for the
// track tests: wheel groups in the running gear's axes (X up, Y left, Z forward), plain wheel objects turned
// by hand, and a static track made of a short closed chain of pieces laid round a front and a rear wheel
// with road wheels under the lower run. The hull is kinematic and nobody sees it unless a test says so
// (Visible_Flag is set by hand; the hull has no drawable of its own).

#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"
#include "engine/data/Mesh.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/runtime/Runtime.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Tank_Messages.h"
#include "game/mobility/MainBody_Setting_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"
#include "game/tracks/Static_Track_Switch_Mesh_CS.h"
#include "game/tracks/Track_Joint_CS.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun::Testing {

inline constexpr float kStep = 1.0f / 60.0f;

// A mesh whose bounds are a disc of `radius` in the local X-Z plane (a wheel turning about Y).
inline std::shared_ptr<Engine::Mesh> discMesh(float radius, const std::string& name = "disc") {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = name;
    mesh->vertices = {{-radius, -0.05f, -radius}, {radius, 0.05f, radius}, {radius, 0, -radius}};
    mesh->indices = {0, 1, 2};
    mesh->recalculateBounds();
    return mesh;
}

// Shape of the test chain, in the track's axes. Joints lie on a loop: the upper run at X = +Radius from
// Z = +Half_Run back to -Half_Run, half a circle round the rear wheel, the lower run at X = -Radius forward,
// half a circle round the front wheel. Piece i runs from joint i to joint i + 1, so its front neighbour is
// i + 1 and the chain's index grows backwards along the upper run.
struct Chain_Shape {
    float pitch = 0.1f;
    int curvePieces = 8; // per half circle
    int runPieces = 12;  // per straight run
    float lateral = 1.0f;
    // Lower-run pieces (0-based along the run, from the rear) that rest on road wheels, two per wheel.
    std::vector<int> roadWheelAt{2, 6, 10}; // the wheel sits between piece k - 1 and k
    float radius() const { return pitch / (2.0f * std::sin(Engine::kPi / (2.0f * float(curvePieces)))); }
    float halfRun() const { return pitch * float(runPieces) * 0.5f; }
    int count() const { return 2 * (curvePieces + runPieces); }
};

struct Track_Side {
    std::vector<Static_Track_Piece_CS*> pieces;
    std::vector<Engine::Node*> roadWheels;
    Engine::Node* reference = nullptr; // the front wheel
};

class Track_World : public ::testing::Test {
protected:
    Track_World() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.setPhysicsFactory(Engine::makeBulletWorld);
        scene = &rt.newScene("Battle");
        Layer_Settings_CS::Layers_Collision_Settings(rt.physics().layers());
        newHull("MainBody");
    }
    ~Track_World() override { Game_Controller_CS::Is_Paused = false; }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            rt.frame(kStep);
    }
    bool logged(Engine::LogLevel level, const std::string& text) { return rt.log().contains(level, text); }

    // A kinematic hull that is seen; it becomes the one the helpers below build on. A new one forgets the
    // track built on the last.
    void newHull(const std::string& name, const Engine::Vec3& position = {0, 5, 0}) {
        hull = &scene->createNode(name);
        hull->transform().setPosition(position);
        hull->setLayer(Layer_Settings_CS::Body_Layer);
        hull->add<Engine::BoxShape>()->setSize({1.2f, 0.6f, 2.0f});
        hullBody = hull->add<Engine::Body>();
        hullBody->setMass(2000);
        hullBody->setKinematic(true);
        body = hull->add<MainBody_Setting_CS>();
        body->Visible_Flag = true;
        leftSide = {};
        rightSide = {};
        trackNode = nullptr;
        track = nullptr;
    }

    // A child of the hull in the running gear's axes.
    Engine::Node& group(const std::string& name, Engine::Node* parent = nullptr) {
        Engine::Node& n = scene->createNode(name, parent ? parent : hull);
        n.transform().setLocalRotation(Engine::Quat::fromEuler(0, 0, 90));
        return n;
    }
    // A wheel with a disc mesh of `radius`; a right wheel is turned half round about the group's X.
    Engine::Node& wheel(Engine::Node& parent, const std::string& name, bool left,
                        const Engine::Vec3& position, float radius) {
        Engine::Node& n = scene->createNode(name, &parent);
        n.transform().setLocalPosition(position);
        spin(n, left, 0);
        n.add<Engine::MeshHolder>()->mesh = discMesh(radius);
        return n;
    }
    // Sets a wheel's turn about its axle, `degrees` as the wheel itself turns (not as its Euler angles read).
    static void spin(Engine::Node& wheel, bool left, float degrees) {
        const Engine::Quat turn = Engine::Quat::angleAxis(degrees, Engine::Vec3::up());
        wheel.transform().setLocalRotation(left ? turn
                                                : Engine::Quat::angleAxis(180, Engine::Vec3::right()) * turn);
    }
    // The turn a wheel makes while its rim travels forward along the upper run by `distance`: the left
    // wheel's axle points left, the right one's right, so the same travel is a negative turn on the left and
    // a positive one on the right.
    static float rollForward(bool left, float distance, float radius) {
        const float degrees = distance / radius * Engine::kRad2Deg;
        return left ? -degrees : degrees;
    }

    // The static track "Track" with both sides of `shape`: front wheels "SprocketWheel/SprocketWheel_L|R" as
    // references, road wheels "RoadWheel/RoadWheel_L|R_k" anchoring the lower run, the rest of the lower run
    // dynamic and the curves and the upper run static. With `switchMeshes` every piece alternates two meshes.
    void makeTrack(const Chain_Shape& s = {}, bool switchMeshes = false) {
        shape = s;
        const float r = s.radius();
        const float z0 = s.halfRun();
        Engine::Node& sprockets = group("SprocketWheel");
        Engine::Node& roadWheels = group("RoadWheel");
        trackNode = &group("Track");
        track = trackNode->add<Static_Track_Parent_CS>();
        track->Length = s.pitch;
        for (bool left : {true, false}) {
            Track_Side& side = left ? leftSide : rightSide;
            const float y = left ? s.lateral : -s.lateral;
            const std::string sideName = left ? "L" : "R";
            side.reference = &wheel(sprockets, "SprocketWheel_" + sideName, left, {0, y, z0}, r);
            for (std::size_t k = 0; k < s.roadWheelAt.size(); ++k) {
                const float z = -z0 + s.pitch * float(s.roadWheelAt[k]);
                side.roadWheels.push_back(&wheel(roadWheels,
                                                 "RoadWheel_" + sideName + "_" + std::to_string(k + 1), left,
                                                 {-r + 0.3f, y, z}, 0.3f));
            }
            makeSide(side, left, y, switchMeshes);
        }
        track->Reference_L = leftSide.reference;
        track->Reference_R = rightSide.reference;
    }

    // The joints of the loop in the track's X-Z plane (see Chain_Shape).
    std::vector<Engine::Vec3> loopJoints(float y) const {
        const float r = shape.radius();
        const float z0 = shape.halfRun();
        const float step = Engine::kPi / float(shape.curvePieces);
        std::vector<Engine::Vec3> joints;
        for (int k = 0; k < shape.runPieces; ++k)
            joints.push_back({r, y, z0 - shape.pitch * float(k)});
        for (int k = 0; k < shape.curvePieces; ++k)
            joints.push_back({r * std::cos(step * float(k)), y, -z0 - r * std::sin(step * float(k))});
        for (int k = 0; k < shape.runPieces; ++k)
            joints.push_back({-r, y, -z0 + shape.pitch * float(k)});
        for (int k = 0; k < shape.curvePieces; ++k)
            joints.push_back({-r * std::cos(step * float(k)), y, z0 + r * std::sin(step * float(k))});
        return joints;
    }
    int firstLowerPiece() const { return shape.runPieces + shape.curvePieces; }

    void makeSide(Track_Side& side, bool left, float y, bool switchMeshes) {
        const std::vector<Engine::Vec3> joints = loopJoints(y);
        const int n = static_cast<int>(joints.size());
        const std::string prefix = left ? "TrackBelt_L_" : "TrackBelt_R_";
        for (int i = 0; i < n; ++i) {
            const Engine::Vec3 a = joints[std::size_t(i)];
            const Engine::Vec3 b = joints[std::size_t((i + 1) % n)];
            Engine::Node& p = scene->createNode(prefix + std::to_string(i + 1), trackNode);
            const float angle = Engine::wrap(std::atan2(b.x - a.x, b.z - a.z) * Engine::kRad2Deg, 360);
            p.transform().setLocalPlacement((a + b) * 0.5f, Engine::Quat::fromEuler(0, angle, 270));
            p.add<Engine::MeshHolder>()->mesh = (i % 2 == 0) ? meshA : meshB;
            p.add<Engine::Drawable>();
            auto* piece = p.add<Static_Track_Piece_CS>();
            piece->This_Transform = &p;
            piece->Parent_Script = track;
            piece->Is_Left = left;
            piece->Invert_Angle = (angle > 90 && angle < 270) ? 180.0f : 0.0f;
            piece->Half_Length = shape.pitch * 0.5f;
            piece->Pieces_Count = n;
            piece->Type = 0;
            side.pieces.push_back(piece);
        }
        for (int i = 0; i < shape.runPieces; ++i)
            side.pieces[std::size_t(firstLowerPiece() + i)]->Type = 2;
        for (std::size_t k = 0; k < shape.roadWheelAt.size(); ++k)
            for (int i : {shape.roadWheelAt[k] - 1, shape.roadWheelAt[k]}) {
                Static_Track_Piece_CS* piece = side.pieces[std::size_t(firstLowerPiece() + i)];
                piece->Type = 1;
                piece->Anchor_Transform = side.roadWheels[k];
            }
        for (int i = 0; i < n; ++i) {
            Static_Track_Piece_CS* piece = side.pieces[std::size_t(i)];
            Static_Track_Piece_CS* front = side.pieces[std::size_t((i + 1) % n)];
            Static_Track_Piece_CS* rear = side.pieces[std::size_t((i + n - 1) % n)];
            piece->Front_Transform = &front->node();
            piece->Rear_Transform = &rear->node();
            piece->Front_Script = front;
            piece->Rear_Script = rear;
            if (switchMeshes) {
                auto* sw = piece->node().add<Static_Track_Switch_Mesh_CS>();
                sw->Piece_Script = piece;
                sw->Parent_Script = track;
                sw->This_MeshFilter = piece->node().get<Engine::MeshHolder>();
                sw->Mesh_A = sw->This_MeshFilter->mesh;
                sw->Mesh_B = front->node().get<Engine::MeshHolder>()->mesh;
                sw->Is_Left = left;
            }
        }
    }

    // A connector pin behind piece i (a child of it) between it and its front neighbour.
    Track_Joint_CS* pin(Track_Side& side, std::size_t i) {
        Static_Track_Piece_CS* base = side.pieces[i];
        Engine::Node& n = scene->createNode("Pin", &base->node());
        n.add<Engine::MeshHolder>()->mesh = discMesh(0.02f, "pin");
        n.add<Engine::Drawable>();
        auto* joint = n.add<Track_Joint_CS>();
        joint->Base_Transform = &base->node();
        joint->Front_Transform = &side.pieces[(i + 1) % side.pieces.size()]->node();
        joint->Joint_Offset = base->Half_Length;
        joint->Is_Left = base->Is_Left;
        return joint;
    }

    // Where a piece's front and rear joints are now, in the track's axes.
    static Engine::Vec3 pieceAxis(const Static_Track_Piece_CS& p) {
        const float a = p.transform().localEulerAngles().y * Engine::kDeg2Rad;
        return Engine::Vec3{std::sin(a), 0, std::cos(a)} * p.Half_Length;
    }
    static Engine::Vec3 frontJoint(const Static_Track_Piece_CS& p) {
        return p.transform().localPosition() + pieceAxis(p);
    }
    static Engine::Vec3 rearJoint(const Static_Track_Piece_CS& p) {
        return p.transform().localPosition() - pieceAxis(p);
    }
    // The widest gap between a piece's front joint and its front neighbour's rear joint.
    static float widestGap(const Track_Side& side) {
        float widest = 0;
        for (std::size_t i = 0; i < side.pieces.size(); ++i) {
            const Static_Track_Piece_CS& p = *side.pieces[i];
            const Static_Track_Piece_CS& f = *side.pieces[(i + 1) % side.pieces.size()];
            widest = std::fmax(widest, Engine::length(frontJoint(p) - rearJoint(f)));
        }
        return widest;
    }
    // Degrees of reference-wheel turn per piece of travel.
    float anglePerPiece() const { return 360.0f * shape.pitch / (2.0f * Engine::kPi * shape.radius()); }

    Engine::Runtime rt{{.assetRoot = {}, .seed = 7, .storeFolder = {}}};
    Engine::Scene* scene = nullptr;
    Engine::Node* hull = nullptr;
    Engine::Body* hullBody = nullptr;
    MainBody_Setting_CS* body = nullptr;
    Chain_Shape shape;
    Engine::Node* trackNode = nullptr;
    Static_Track_Parent_CS* track = nullptr;
    Track_Side leftSide, rightSide;
    std::shared_ptr<Engine::Mesh> meshA = discMesh(0.05f, "link_a");
    std::shared_ptr<Engine::Mesh> meshB = discMesh(0.05f, "link_b");
};

} // namespace Brackenfold::Oakrun::Testing

#pragma once

// A headless battle scene (the game controller with its gravity and layer table, a Bullet world) with
// hand-made tanks for the damage tests: a root, a hull body with the damage centre and the hull's damage
// part, turret bases carrying a turret collider with its damage part and an armour plate, and optionally
// track colliders of a static track. The hull floats (no gravity), so it stands still until a test moves it.
// A probe on every object of interest records the tank messages in the order they arrive.

#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/runtime/Runtime.h"
#include "game/damage/Damage_Control_01_MainBody_CS.h"
#include "game/damage/Damage_Control_02_Turret_CS.h"
#include "game/damage/Damage_Control_04_Track_Collider_CS.h"
#include "game/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "game/damage/Damage_Control_Center_CS.h"
#include "game/damage/Register_Damage_Components.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun::Testing {

inline constexpr float kStep = 1.0f / 60.0f;

// One message as a probe heard it.
struct Heard {
    std::string message;
    std::string where;   // the object's name
    bool arg = false;    // the track messages' side
    std::string rootTag; // the tank root's tag at that moment
    bool operator==(const Heard&) const = default;
};

class Message_Probe : public Engine::Component {
    OAKRUN_COMPONENT(Message_Probe, Engine::Component)
public:
    std::vector<Heard>* heard = nullptr;

    void MainBody_Destroyed_Linkage() { note("MainBody_Destroyed_Linkage", false); }
    void Turret_Destroyed_Linkage() { note("Turret_Destroyed_Linkage", false); }
    void Track_Destroyed_Linkage(bool isLeft) { note("Track_Destroyed_Linkage", isLeft); }
    void Track_Repaired_Linkage(bool isLeft) { note("Track_Repaired_Linkage", isLeft); }

    static void describe(Engine::ClassBuilder<Message_Probe>& c) {
        c.receive<&Message_Probe::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
        c.receive<&Message_Probe::Turret_Destroyed_Linkage>("Turret_Destroyed_Linkage");
        c.receive<&Message_Probe::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&Message_Probe::Track_Repaired_Linkage>("Track_Repaired_Linkage");
    }

private:
    void note(const char* message, bool arg) {
        if (heard) heard->push_back({message, node().name(), arg, transform().root().node().tag()});
    }
};

struct Turret {
    Engine::Node* base = nullptr;  // carries the probe
    Engine::Node* shell = nullptr; // the turret's collider object
    Damage_Control_02_Turret_CS* part = nullptr;
    Engine::Node* plate = nullptr; // an armour plate below the turret's collider
    Damage_Control_09_Armor_Collider_CS* armor = nullptr;
};

struct Track_Collider {
    Engine::Node* node = nullptr;
    Engine::BoxShape* box = nullptr;
    Damage_Control_04_Track_Collider_CS* part = nullptr;
};

struct Damage_Tank {
    Engine::Node* root = nullptr;
    Engine::Node* hull = nullptr;
    Engine::Body* body = nullptr;
    Damage_Control_Center_CS* center = nullptr;
    Damage_Control_01_MainBody_CS* hullPart = nullptr;
    Engine::Node* hullPlate = nullptr;
    Damage_Control_09_Armor_Collider_CS* hullArmor = nullptr;
    std::vector<Turret> turrets;
    Engine::Node* track = nullptr;              // the static track object, with tracks only
    Track_Collider colliders[2];                // left, right
    std::vector<Static_Track_Piece_CS*> pieces; // the left side's pieces
};

struct Tank_Shape {
    int turrets = 2;
    float turretHP = 500;
    float turretThreshold = 100;
    bool staticTrack = false; // a static track with a track collider per side
    Engine::Vec3 position{0, 3, 0};
};

class Damage_World : public ::testing::Test {
protected:
    Damage_World() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.setPhysicsFactory(Engine::makeBulletWorld);
        scene = &rt.newScene("Battle");
        scene->createNode("Game_Controller").add<Game_Controller_CS>();
    }
    ~Damage_World() override { Game_Controller_CS::Is_Paused = false; }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            rt.frame(kStep);
    }
    // Runs frames until `done` holds or `seconds` have passed; the seconds that it took.
    template <class F> float runUntil(F&& done, float seconds) {
        const double start = rt.clock().time();
        while (!done() && rt.clock().time() - start < seconds)
            frames();
        return static_cast<float>(rt.clock().time() - start);
    }
    bool logged(Engine::LogLevel level, const std::string& text) { return rt.log().contains(level, text); }
    std::size_t count(const std::string& message) const {
        std::size_t n = 0;
        for (const Heard& h : heard)
            n += h.message == message;
        return n;
    }

    void probe(Engine::Node& n) { n.add<Message_Probe>()->heard = &heard; }

    Engine::Node& box(const std::string& name, Engine::Node* parent, const Engine::Vec3& local,
                      const Engine::Vec3& size) {
        Engine::Node& n = scene->createNode(name, parent);
        n.transform().setLocalPosition(local);
        n.add<Engine::BoxShape>()->setSize(size);
        return n;
    }

    Damage_Tank addTank(const std::string& name, const Tank_Shape& s = {}) {
        Damage_Tank t;
        t.root = &scene->createNode(name);
        probe(*t.root);
        t.hull = &box("MainBody", t.root, s.position, {3, 1, 6});
        t.body = t.hull->add<Engine::Body>();
        t.body->setMass(2000);
        t.body->setUseGravity(false);
        t.center = t.hull->add<Damage_Control_Center_CS>();
        t.center->Turret_Props.clear();
        t.hullPart = t.hull->add<Damage_Control_01_MainBody_CS>();
        probe(*t.hull);
        t.hullPlate = &box("Hull_Armor", t.hull, {0, 0, 3.2f}, {3, 1, 0.2f});
        t.hullArmor = t.hullPlate->add<Damage_Control_09_Armor_Collider_CS>();
        for (int i = 0; i < s.turrets; ++i) {
            Turret turret;
            // Clear of the hull and of each other, so a freed turret touches nothing.
            turret.base = &scene->createNode("Turret_Base_" + std::to_string(i), t.hull);
            turret.base->transform().setLocalPosition({0, 1.2f + 1.5f * float(i), 0});
            probe(*turret.base);
            turret.shell = &box("Turret_" + std::to_string(i), turret.base, {0, 0, 0}, {2, 0.6f, 2});
            turret.part = turret.shell->add<Damage_Control_02_Turret_CS>();
            turret.part->Turret_Index = i;
            turret.plate =
                &box("Turret_Armor_" + std::to_string(i), turret.shell, {0, 0, 1.1f}, {2, 0.6f, 0.2f});
            turret.armor = turret.plate->add<Damage_Control_09_Armor_Collider_CS>();
            TurretDamageControlProp prop;
            prop.turretBaseTransform = turret.base;
            prop.hitPoints = s.turretHP;
            prop.damageThreshold = s.turretThreshold;
            t.center->Turret_Props.push_back(prop);
            t.turrets.push_back(turret);
        }
        if (s.staticTrack) addStaticTrack(t);
        return t;
    }

    // A static track object whose reference wheels are missing (it logs so and keeps still, which the damage
    // does not care about) with two linked pieces on the left, and a track collider per side, each authored
    // below a holder object that it leaves at creation. The left collider is linked to the first piece.
    void addStaticTrack(Damage_Tank& t) {
        t.track = &scene->createNode("Static_Track", t.hull);
        t.track->add<Static_Track_Parent_CS>();
        for (int i = 0; i < 2; ++i) {
            Engine::Node& p = box("Piece_L_" + std::to_string(i + 1), t.track,
                                  {-1.6f, -0.6f, 0.2f * float(i)}, {0.4f, 0.05f, 0.2f});
            p.add<Engine::Drawable>();
            auto* piece = p.add<Static_Track_Piece_CS>();
            piece->Is_Left = true;
            piece->Half_Length = 0.1f;
            piece->Pieces_Count = 2;
            t.pieces.push_back(piece);
        }
        for (int i = 0; i < 2; ++i) {
            t.pieces[std::size_t(i)]->Front_Script = t.pieces[std::size_t(1 - i)];
            t.pieces[std::size_t(i)]->Rear_Script = t.pieces[std::size_t(1 - i)];
        }
        for (int side = 0; side < 2; ++side) {
            Engine::Node& holder = scene->createNode(side == 0 ? "Holder_L" : "Holder_R", t.track);
            Track_Collider& c = t.colliders[side];
            c.node = &box(side == 0 ? "Track_Collider_L" : "Track_Collider_R", &holder,
                          {side == 0 ? -1.6f : 1.6f, -0.6f, 0}, {0.4f, 0.3f, 6});
            c.node->add<Engine::Drawable>();
            c.box = c.node->get<Engine::BoxShape>();
            c.part = c.node->add<Damage_Control_04_Track_Collider_CS>();
            c.part->Track_Index = side;
        }
        t.colliders[0].part->Linked_Piece_Script = t.pieces.front();
    }

    // An effect template: one object named `name`.
    std::shared_ptr<Engine::Template> effect(const std::string& name) {
        auto tmpl = std::make_shared<Engine::Template>(name);
        tmpl->container().createNode(name);
        return tmpl;
    }

    Engine::Runtime rt{{.assetRoot = {}, .seed = 11, .storeFolder = {}}, Register_Damage_Components};
    Engine::Scene* scene = nullptr;
    std::vector<Heard> heard;
};

} // namespace Brackenfold::Oakrun::Testing

#pragma once

// A runtime with the Bullet world, an empty scene built in code, and small helpers to place bodies and
// static geometry. Every test runs the real world headless at the fixed step.

#include "engine/data/Mesh.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactListener.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Engine::Testing {

inline constexpr float kStep = 1.0f / 60.0f;

// Writes down every contact call its object receives.
class ContactProbe : public Component, public ContactListener {
    OAKRUN_COMPONENT(ContactProbe, Component)
public:
    int entered = 0, staying = 0, left = 0;
    std::vector<Collision> collisions;
    std::vector<std::string> journal; // "enter:<other>", "stay:<other>", "leave:<other>", "hit:<other>"

    void onTriggerEntered(Collider& other) override { note(entered, "enter:", other); }
    void onTriggerStaying(Collider& other) override { note(staying, "stay:", other); }
    void onTriggerLeft(Collider& other) override { note(left, "leave:", other); }
    void onCollisionEntered(const Collision& c) override {
        collisions.push_back(c);
        journal.push_back("hit:" + c.collider->node().name());
    }

private:
    void note(int& count, const char* what, Collider& other) {
        ++count;
        journal.push_back(what + other.node().name());
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() {
        rt.log().setCapture(true);
        rt.log().setPrintLevel(LogLevel::Error);
        rt.setPhysicsFactory(makeBulletWorld);
        scene = &rt.newScene("Physics");
        world().setGravity({0, 0, 0});
    }

    PhysicsWorld& world() { return rt.physics(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            rt.frame(kStep);
    }

    Node& object(const std::string& name, const Vec3& position, Node* parent = nullptr) {
        Node& n = scene->createNode(name, parent);
        n.transform().setPosition(position);
        return n;
    }
    template <class Shape> Shape& shapeOn(Node& n, int layer = 0) {
        n.setLayer(layer);
        return *n.add<Shape>();
    }
    Body& bodyOn(Node& n, float mass = 1) {
        Body& b = *n.add<Body>();
        b.setMass(mass);
        b.setAngularDrag(0);
        return b;
    }
    // A dynamic ball of radius r.
    Body& ball(const std::string& name, const Vec3& position, float r = 0.5f, float mass = 1, int layer = 0) {
        Node& n = object(name, position);
        shapeOn<SphereShape>(n, layer).setRadius(r);
        return bodyOn(n, mass);
    }
    // Static geometry: a box.
    BoxShape& wall(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0) {
        BoxShape& b = shapeOn<BoxShape>(object(name, position), layer);
        b.setSize(size);
        return b;
    }
    // Static geometry: a square of two triangles at height 0, `half` wide each way.
    MeshShape& groundMesh(float half) {
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        mesh->indices = {0, 2, 1, 0, 3, 2};
        MeshShape& m = shapeOn<MeshShape>(object("Ground", {}));
        m.setMesh(mesh);
        return m;
    }

    Runtime rt{{}};
    Scene* scene = nullptr;
};

} // namespace Brackenfold::Engine::Testing

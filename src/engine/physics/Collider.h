#pragma once

// Colliders: the shapes that touch. A collider belongs to the first enabled body on its object or above it;
// all colliders of one body form one compound shape and never touch each other. A collider without a body
// is static level geometry. Each collider keeps its own object's layer for the layer table and for query
// masks, also inside a compound. A trigger pushes nothing and reports overlaps instead (a trigger on a
// body moves with it).
//
// Sizes are in the object's axes and follow its scale: a sphere's radius and a capsule's radius take the
// largest scale component concerned. Friction and bounciness of a contact are the means of the two
// colliders' values; by default friction is 0.6 and bounciness 0.

#include "engine/core/Vec.h"
#include "engine/scene/Component.h"

#include <memory>

namespace Brackenfold::Engine {

class Body;
class BulletWorld;
class Mesh;
namespace detail {
struct ColliderState;
}

class Collider : public Component {
    OAKRUN_COMPONENT(Collider, Component)
public:
    Collider();
    ~Collider() override;

    static void describe(ClassBuilder<Collider>& c) {
        c.field("trigger", &Collider::trigger_);
        c.field("friction", &Collider::friction_, FieldRange::atLeast(0));
        c.field("bounciness", &Collider::bounciness_, FieldRange::between(0, 1));
        c.field("centre", &Collider::centre_);
    }

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    // Offset of the shape from the object's origin, in the object's axes.
    const Vec3& centre() const { return centre_; }
    void setCentre(const Vec3& c);

    // The body this collider belongs to, or nullptr for static geometry.
    Body* attachedBody() const;

    void onEnabled() override;
    void onDisabled() override;

    // What the shape is, in the object's axes before scaling; the world builds the library shape from it.
    struct ShapeDesc {
        enum class Kind { Sphere, Box, Capsule, ConvexMesh, TriangleMesh } kind = Kind::Sphere;
        float radius = 0.5f;        // sphere, capsule
        float height = 2;           // capsule: the whole length, caps included
        int axis = 1;               // capsule: 0 X, 1 Y, 2 Z
        Vec3 size{1, 1, 1};         // box: the full size
        const Mesh* mesh = nullptr; // convex and triangle meshes
    };
    virtual ShapeDesc shape() const = 0;

protected:
    // Subclasses call this when the shape changes; the body is updated before the next step.
    void shapeChanged();

public:
    // The library side while the collider is in a world (physics code only).
    detail::ColliderState* physicsState() const { return state_.get(); }

private:
    friend class BulletWorld;

    bool trigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    Vec3 centre_{};
    std::unique_ptr<detail::ColliderState> state_; // while it is in a world
};

class SphereShape : public Collider {
    OAKRUN_COMPONENT(SphereShape, Collider)
public:
    static void describe(ClassBuilder<SphereShape>& c) {
        c.field("radius", &SphereShape::radius_, FieldRange::above(0));
    }
    float radius() const { return radius_; }
    // Takes effect in the next step (the body's mass distribution follows).
    void setRadius(float r);
    ShapeDesc shape() const override;

private:
    float radius_ = 0.5f;
};

class BoxShape : public Collider {
    OAKRUN_COMPONENT(BoxShape, Collider)
public:
    static void describe(ClassBuilder<BoxShape>& c) {
        c.field("size", &BoxShape::size_, FieldRange::above(0));
    }
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);
    ShapeDesc shape() const override;

private:
    Vec3 size_{1, 1, 1};
};

class CapsuleShape : public Collider {
    OAKRUN_COMPONENT(CapsuleShape, Collider)
public:
    static void describe(ClassBuilder<CapsuleShape>& c) {
        c.field("radius", &CapsuleShape::radius_, FieldRange::above(0));
        c.field("height", &CapsuleShape::height_, FieldRange::atLeast(0));
        c.field("axis", &CapsuleShape::axis_, FieldRange::between(0, 2));
    }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int axis() const { return axis_; }
    void setRadius(float r);
    void setHeight(float h);
    void setAxis(int axis);
    ShapeDesc shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int axis_ = 1;
};

// The convex hull of a mesh's vertices: for moving bodies.
class ConvexShape : public Collider {
    OAKRUN_COMPONENT(ConvexShape, Collider)
public:
    static void describe(ClassBuilder<ConvexShape>& c) { c.field("mesh", &ConvexShape::mesh_); }
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh);
    ShapeDesc shape() const override;

private:
    std::shared_ptr<Mesh> mesh_;
};

// A mesh's triangles as they are: static level geometry only (on a body it is left out, with a warning).
class MeshShape : public Collider {
    OAKRUN_COMPONENT(MeshShape, Collider)
public:
    static void describe(ClassBuilder<MeshShape>& c) { c.field("mesh", &MeshShape::mesh_); }
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh);
    ShapeDesc shape() const override;

private:
    std::shared_ptr<Mesh> mesh_;
};

} // namespace Brackenfold::Engine

// The cost of medium tanks driving on flat ground: the mean time of one frame of one physics step (the
// components' per-step and per-frame work, the world's step and its contact calls), and the peak memory.
//
// Next to it, the same tanks in a bare Bullet world with no engine layer around it: after the tanks are up
// to speed, the library objects our layer made are read (through the physics' private BulletState.h) and
// copied into a world of the bench's own — the same bodies (mass, inertia, compound members and their
// placements, velocities), the same joint constraints with the stop ERP/CFM, limits, springs and motors our
// layer set for this step, the same ground, friction, layer filtering and solver settings. A pre-tick
// callback does what our layer does before the library's step: gravity, the hull's turn damping, the torques,
// drag as exponential decay and the angular-speed cap; a wheel on an axle (a joint with one free spin axis)
// keeps its cap and its drive torque about the axle out of that and gets them as rows of its joint's
// constraint instead, solved with the contacts, as our layer's constraint makes them. The twin is written on
// the library alone: it reads our layer's objects once to copy them, and never runs engine code. The bare run
// also times the engine run from the same state for as many frames, so each line gives the ratio layer /
// bare.

#include "BareJoint.h"
#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/bullet/BulletState.h"
#include "engine/runtime/Runtime.h"
#include "game/ai/ID_Manager_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Drive_Control_CS.h"
#include "game/mobility/Drive_Wheel_CS.h"
#include "game/mobility/Drive_Wheel_Parent_CS.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace Brackenfold;

constexpr float kStep = 1.0f / 60.0f;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// N medium tanks on a large flat box, settled on their springs and driving at full demand.
struct TankField {
    std::unique_ptr<Engine::Runtime> rt;
    Engine::Scene* scene = nullptr;
    Engine::Node* ground = nullptr;
    std::vector<Engine::Node*> tanks;
    std::vector<Oakrun::Drive_Control_CS*> drives;
    std::string error;

    explicit TankField(int count) {
        Engine::RuntimeSettings settings;
        settings.assetRoot = OAKRUN_BENCH_ASSET_DIR;
        settings.seed = 1;
        rt = std::make_unique<Engine::Runtime>(settings, &Brackenfold::Oakrun::App::Register_All_Components);
        rt->log().setPrinting(false);
        Oakrun::Builder::Install(rt->assets());
        scene = &rt->newScene("Tank_Bench");
        scene->createNode("Game_Controller").add<Oakrun::Game_Controller_CS>();
        scene->createNode("ID_Manager").add<Oakrun::ID_Manager_CS>();
        ground = &scene->createNode("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->add<Engine::BoxShape>()->setSize({4000, 1, 4000});

        const auto tmpl = rt->assets().find<Engine::Template>("tanks/Medium_Tank");
        if (!tmpl) {
            error = "the medium tank template did not load";
            return;
        }
        for (int i = 0; i < count; ++i) {
            // Rows of eight, 8 m apart side by side and 12 m apart front to back, near the origin: they drive
            // through it while they are timed.
            const Engine::Vec3 at{static_cast<float>(i % 8) * 8.0f - 28.0f, 0,
                                  -100.0f - static_cast<float>(i / 8) * 12.0f};
            Engine::Node& tank = scene->copy(*tmpl->root(), at, Engine::Quat::identity());
            auto* drive = tank.findChild("MainBody")->get<Oakrun::Drive_Control_CS>();
            drive->inputType = 10; // no player strategy: the demand below stays as written
            tanks.push_back(&tank);
            drives.push_back(drive);
        }
        for (int i = 0; i < 60; ++i) // settle on the springs
            rt->frame(kStep);
        for (Oakrun::Drive_Control_CS* d : drives) {
            d->Stop_Flag = false;
            d->L_Input_Rate = -1;
            d->R_Input_Rate = 1;
        }
        for (int i = 0; i < 60; ++i) // up to speed
            rt->frame(kStep);
    }

    float slowest() const {
        float s = 1e9f;
        for (const Oakrun::Drive_Control_CS* d : drives)
            s = std::min(s, d->Current_Velocity);
        return s;
    }
};

// ---- the bare twin ----------------------------------------------------------------------------------------

// Member filtering inside compounds, as the layer table does it: each shape carries its collider's layer bit
// (user index) and the layers that layer collides with (user index 2). Untagged shapes (-1) collide.
bool bareMemberPair(const btCollisionShape* a, const btCollisionShape* b) {
    return (static_cast<unsigned>(a->getUserIndex()) & static_cast<unsigned>(b->getUserIndex2())) != 0;
}

using Bench::BareJoint;

class BareTwin {
public:
    std::string error;

    explicit BareTwin(TankField& field) {
        Engine::PhysicsWorld& physics = *field.scene->system<Engine::PhysicsWorld>();
        table_ = &physics.layers();
        gravity_ = Engine::detail::toBt(physics.gravity());
        world_.setGravity(btVector3(0, 0, 0)); // applied in the pre-tick, before drag, like our layer
        world_.setForceUpdateAllAabbs(false);
        world_.setInternalTickCallback(&BareTwin::preTick, this, true);
        btContactSolverInfo& info = world_.getSolverInfo();
        info.m_solverMode &= ~SOLVER_USE_2_FRICTION_DIRECTIONS;

        // The ground.
        Engine::detail::ColliderState* g = field.ground->get<Engine::BoxShape>()->physicsState();
        if (!g || !g->object) {
            error = "the ground has no library object";
            return;
        }
        groundLayer_ = g->layer;
        groundFriction_ = g->owner->friction();
        groundShape_ = cloneShape(*g->shape, g->layer);
        if (!groundShape_) return;
        ground_.setCollisionShape(groundShape_.get());
        ground_.setWorldTransform(g->object->getWorldTransform());
        ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // The library multiplies the two sides' friction; with 1 on the ground the body's value is the mean
        // our layer computes per contact.
        ground_.setFriction(1);
        ground_.setRestitution(0);
        const auto groundBits = 1u << g->layer;
        world_.addCollisionObject(&ground_, static_cast<int>(groundBits),
                                  static_cast<int>(table_->row(g->layer)));

        int iterations = 1;
        std::map<const Engine::detail::BodyState*, btRigidBody*> copies;
        for (Engine::Node* tank : field.tanks) {
            tank->visit([&](Engine::Node& n) {
                if (!error.empty()) return;
                auto* body = n.get<Engine::Body>();
                if (!body || !body->physicsState() || !body->physicsState()->inWorld) return;
                btRigidBody* rb = cloneBody(*body->physicsState());
                if (!rb) return;
                copies[body->physicsState()] = rb;
                iterations = std::max(iterations, body->solverIterations());
            });
        }
        if (!error.empty()) return;
        info.m_numIterations = iterations; // the most any awake body asks for, as our layer runs it

        for (Engine::Node* tank : field.tanks) {
            tank->visit([&](Engine::Node& n) {
                for (const auto& c : n.components()) {
                    auto* joint = dynamic_cast<Engine::Joint*>(c.get());
                    if (!joint || !joint->physicsState() || !joint->physicsState()->main) continue;
                    const Engine::detail::JointState& j = *joint->physicsState();
                    btRigidBody* a = j.other ? copies.at(j.other) : &btTypedConstraint::getFixedBody();
                    BareJoint& copy = cloneConstraint(*j.main, *a, *copies.at(j.own));
                    // The axle our layer found for this step, with its cap (the drive torque follows each
                    // step).
                    if (j.driveAxis >= 0) {
                        copy.driveAxis = j.driveAxis;
                        copy.driveCap = j.driveCap;
                        motionOf(copies.at(j.own)).axle = &copy;
                    }
                }
                // The drive: the wheel's torque about its axle, as Drive_Wheel_CS applies it every step.
                if (auto* wheel = n.get<Oakrun::Drive_Wheel_CS>(); wheel && wheel->isLive()) {
                    const Oakrun::Drive_Wheel_Parent_CS* group = wheel->Parent_Script.get();
                    Engine::Body* body = wheel->This_Rigidbody.get();
                    if (group && body && copies.count(body->physicsState())) {
                        Motion& m = motionOf(copies.at(body->physicsState()));
                        m.localTorque =
                            btVector3(0, wheel->Is_Left ? group->Left_Torque : group->Right_Torque, 0);
                    }
                }
                // The hull's turn damping (Drive_Control_CS::Anti_Spin) while it neither pivots nor brakes.
                if (auto* drive = n.get<Oakrun::Drive_Control_CS>(); drive && drive->isLive()) {
                    Engine::Body* body = n.get<Engine::Body>();
                    if (body && copies.count(body->physicsState()) && !drive->Pivot_Turn_Flag &&
                        drive->Turn_Brake_Rate == 0)
                        motionOf(copies.at(body->physicsState())).spinKept = 0.9f;
                }
            });
        }
    }

    ~BareTwin() {
        for (auto& c : constraints_)
            world_.removeConstraint(c.get());
        for (Motion& m : motions_)
            world_.removeRigidBody(m.body);
        world_.removeCollisionObject(&ground_);
    }

    [[gnu::noinline]] void step(float h) {
        // The library's member-pair hooks are process-wide; our layer's read its own collider records, so
        // the bare world puts its own in while it steps.
        const btShapePairCallback single = gCompoundChildShapePairCallback;
        const btShapePairCallback both = gCompoundCompoundChildShapePairCallback;
        gCompoundChildShapePairCallback = &bareMemberPair;
        gCompoundCompoundChildShapePairCallback = &bareMemberPair;
        world_.stepSimulation(h, 0);
        gCompoundChildShapePairCallback = single;
        gCompoundCompoundChildShapePairCallback = both;
    }

    // The slowest hull speed, to show that the twin drives as the engine's tanks do.
    float slowestHull() const {
        float s = 1e9f;
        for (const Motion& m : motions_)
            if (m.spinKept < 1) s = std::min(s, m.body->getLinearVelocity().length());
        return s;
    }

    int bodies() const { return static_cast<int>(motions_.size()); }
    int constraints() const { return static_cast<int>(constraints_.size()); }

private:
    // What the pre-tick does to one body (our layer's step order: forces, drag, cap).
    struct Motion {
        btRigidBody* body = nullptr;
        BareJoint* axle = nullptr; // the joint that takes the cap and the torque about its free spin axis
        btVector3 localTorque{0, 0, 0};
        float linearDrag = 0, angularDrag = 0, maxAngularSpeed = 0;
        bool gravity = true;
        float spinKept = 1; // the share of the turn about world Y kept before the step
    };

    static void preTick(btDynamicsWorld* world, btScalar h) {
        auto& self = *static_cast<BareTwin*>(world->getWorldUserInfo());
        for (Motion& m : self.motions_) {
            btRigidBody& rb = *m.body;
            if (m.axle) m.axle->driveTorque = 0;
            if (!rb.isActive()) continue;
            btVector3 v = rb.getLinearVelocity();
            btVector3 w = rb.getAngularVelocity();
            w.setY(w.y() * m.spinKept);
            if (m.gravity) v += self.gravity_ * h;
            btVector3 torque = rb.getWorldTransform().getBasis() * m.localTorque;
            if (m.axle) { // the part about the axle goes to the joint's drive rows
                const btVector3 axle = m.axle->driveAxle();
                m.axle->driveTorque = axle.dot(torque);
                torque -= axle * m.axle->driveTorque;
            }
            w += rb.getInvInertiaTensorWorld() * (torque * h);
            v *= std::exp(-m.linearDrag * h);
            w *= std::exp(-m.angularDrag * h);
            const float speed = w.length();
            if (!m.axle && speed > m.maxAngularSpeed) w *= m.maxAngularSpeed / speed;
            v *= rb.getLinearFactor();
            w *= rb.getAngularFactor();
            rb.setLinearVelocity(v);
            rb.setAngularVelocity(w);
        }
    }

    Motion& motionOf(btRigidBody* rb) {
        return *std::find_if(motions_.begin(), motions_.end(),
                             [rb](const Motion& m) { return m.body == rb; });
    }

    std::unique_ptr<btCollisionShape> cloneShape(const btCollisionShape& s, int layer) {
        std::unique_ptr<btCollisionShape> out;
        if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            out = std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(s).getRadius());
        } else if (s.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto& box = static_cast<const btBoxShape&>(s);
            auto copy = std::make_unique<btBoxShape>(box.getHalfExtentsWithMargin());
            copy->setMargin(box.getMargin()); // keeps the outer extents, as it does for our layer's boxes
            out = std::move(copy);
        } else {
            error = "a collider shape the bare twin does not copy (type " + std::to_string(s.getShapeType()) +
                    ")";
            return nullptr;
        }
        out->setUserIndex(static_cast<int>(1u << layer));
        out->setUserIndex2(static_cast<int>(table_->row(layer)));
        return out;
    }

    btRigidBody* cloneBody(const Engine::detail::BodyState& b) {
        const btRigidBody& src = *b.rigid;
        auto compound = std::make_unique<btCompoundShape>(true, 0);
        float friction = 0.6f;
        bool frictionFound = false;
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            const auto* member = static_cast<const Engine::detail::ColliderState*>(
                b.compound->getChildShape(i)->getUserPointer());
            auto shape = cloneShape(*b.compound->getChildShape(i), member->layer);
            if (!shape) return nullptr;
            compound->addChildShape(b.compound->getChildTransform(i), shape.get());
            // The friction of the member that meets the ground decides the mean with the ground's.
            if (!frictionFound && table_->collides(member->layer, groundLayer_)) {
                friction = 0.5f * (member->owner->friction() + groundFriction_);
                frictionFound = true;
            }
            shapes_.push_back(std::move(shape));
        }
        btRigidBody::btRigidBodyConstructionInfo info(1.0f / src.getInvMass(), nullptr, compound.get(),
                                                      src.getLocalInertia());
        info.m_startWorldTransform = src.getWorldTransform();
        info.m_friction = friction;
        info.m_restitution = 0;
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setFlags(src.getFlags()); // no library gravity, no gyroscopic term
        rb->setGravity(btVector3(0, 0, 0));
        rb->setDamping(0, 0);
        rb->setInterpolationWorldTransform(src.getWorldTransform());
        rb->setLinearVelocity(src.getLinearVelocity());
        rb->setAngularVelocity(src.getAngularVelocity());
        rb->setLinearFactor(src.getLinearFactor());
        rb->setAngularFactor(src.getAngularFactor());
        rb->setSleepingThresholds(src.getLinearSleepingThreshold(), src.getAngularSleepingThreshold());
        rb->setActivationState(src.getActivationState());
        int group = 0, mask = 0;
        for (const Engine::detail::ColliderState* c : b.children) {
            group |= static_cast<int>(1u << c->layer);
            mask |= static_cast<int>(table_->row(c->layer));
        }
        world_.addRigidBody(rb.get(), group, mask);

        Motion m;
        m.body = rb.get();
        const Engine::Body& body = *b.owner;
        m.linearDrag = body.linearDrag();
        m.angularDrag = body.angularDrag();
        m.maxAngularSpeed = body.maxAngularSpeed();
        m.gravity = body.usesGravity();
        motions_.push_back(m);
        btRigidBody* out = rb.get();
        compounds_.push_back(std::move(compound));
        rigid_.push_back(std::move(rb));
        return out;
    }

    // A copy of the constraint as our layer configured it for this step: frames, Euler order, every axis's
    // limits, springs and motors, the stop and motor ERP/CFM (set through setParam, which also marks them as
    // set), break threshold, row scales and solver passes.
    BareJoint& cloneConstraint(Engine::detail::JointConstraint& src, btRigidBody& a, btRigidBody& b) {
        auto c = std::make_unique<BareJoint>(a, b, src.getFrameOffsetA(), src.getFrameOffsetB(),
                                             src.getRotationOrder());
        for (int i = 0; i < 3; ++i)
            *c->getRotationalLimitMotor(i) = *src.getRotationalLimitMotor(i);
        *c->getTranslationalLimitMotor() = *src.getTranslationalLimitMotor();
        for (int axis = 0; axis < 6; ++axis)
            for (int p :
                 {BT_CONSTRAINT_ERP, BT_CONSTRAINT_STOP_ERP, BT_CONSTRAINT_CFM, BT_CONSTRAINT_STOP_CFM})
                c->setParam(p, src.getParam(p, axis), axis);
        c->setBreakingImpulseThreshold(src.getBreakingImpulseThreshold());
        c->linearScale = src.linearScale;
        c->angularScale = src.angularScale;
        c->setOverrideNumSolverIterations(src.getOverrideNumSolverIterations());
        world_.addConstraint(c.get(), true);
        constraints_.push_back(std::move(c));
        return *constraints_.back();
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    const Engine::LayerTable* table_ = nullptr;
    btVector3 gravity_{0, 0, 0};
    int groundLayer_ = 0;
    float groundFriction_ = 0.6f;
    std::unique_ptr<btCollisionShape> groundShape_;
    btCollisionObject ground_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCompoundShape>> compounds_;
    std::vector<std::unique_ptr<btRigidBody>> rigid_;
    std::vector<std::unique_ptr<BareJoint>> constraints_;
    std::vector<Motion> motions_;
};

// ---- the benchmarks ---------------------------------------------------------------------------------------

void BM_MediumTanksDriving(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    TankField field(count);
    if (!field.error.empty()) {
        state.SkipWithError(field.error.c_str());
        return;
    }
    for (auto _ : state)
        field.rt->frame(kStep);

    state.counters["tanks"] = count;
    state.counters["slowest_m_per_s"] = field.slowest();
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_MediumTanksDriving)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// The bare twin's step; afterwards the engine runs as many frames from the state the twin was copied from,
// timed by the wall clock, for the ratio.
void BM_MediumTanksDrivingBare(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    TankField field(count);
    if (!field.error.empty()) {
        state.SkipWithError(field.error.c_str());
        return;
    }
    BareTwin twin(field);
    if (!twin.error.empty()) {
        state.SkipWithError(twin.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto bareStart = Clock::now();
    for (auto _ : state)
        twin.step(kStep);
    const auto frames = static_cast<int>(state.iterations());
    const double bareMs =
        std::chrono::duration<double, std::milli>(Clock::now() - bareStart).count() / frames;

    const auto layerStart = Clock::now();
    for (int i = 0; i < frames; ++i)
        field.rt->frame(kStep);
    const double layerMs =
        std::chrono::duration<double, std::milli>(Clock::now() - layerStart).count() / frames;

    state.counters["tanks"] = count;
    state.counters["bodies"] = twin.bodies();
    state.counters["joints"] = twin.constraints();
    state.counters["bare_slowest_m_per_s"] = twin.slowestHull();
    state.counters["layer_slowest_m_per_s"] = field.slowest();
    state.counters["layer_ms"] = layerMs;
    state.counters["layer_over_bare"] = layerMs / bareMs;
}
BENCHMARK(BM_MediumTanksDrivingBare)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

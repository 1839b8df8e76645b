#pragma once

// The test ground with its medium tank, run headless at the fixed step, and gauges for the running gear.

#include "app/Game_Classes.h"
#include "builder/Hull_Recipe_CS.h"
#include "builder/Tank_Builder.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Joystick.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Drive_Control_CS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun::Testing {

inline constexpr float kStep = 1.0f / 60.0f;

// Every wheel of a tank with where it was assembled, and the worst departures from its joint seen so far.
class Gear_Gauge {
public:
    struct Wheel {
        Engine::Handle<Engine::Node> node;
        Engine::Handle<Engine::Node> group;
        Engine::Vec3 assembled; // local position in the group
        bool slider = false;    // true: free along the group's X (road wheels)
        bool left = true;
    };

    void attach(Engine::Node& hull) {
        wheels_.clear();
        for (const Engine::Transform* g : hull.transform().children()) {
            for (const Engine::Transform* w : g->children()) {
                Engine::Node& n = w->node();
                if (!n.get<Engine::Body>()) continue;
                wheels_.push_back({n.handle(), g->node().handle(), w->localPosition(),
                                   n.get<Engine::ConfigurableJoint>() != nullptr,
                                   n.name().find("_L") != std::string::npos});
            }
        }
    }

    // Samples the wheels now.
    void sample() {
        for (const Wheel& w : wheels_) {
            if (!w.node || !w.group) continue;
            const Engine::Vec3 p = w.node->transform().localPosition();
            const Engine::Vec3 d = p - w.assembled;
            const float gap = w.slider ? std::sqrt(d.y * d.y + d.z * d.z) : Engine::length(d);
            maxGap_ = std::max(maxGap_, gap);
            const Engine::Vec3 axle = Engine::inverse(w.group->transform().rotation()) *
                                      (w.node->transform().rotation() * Engine::Vec3{0, 1, 0});
            const float off = std::acos(std::min(1.0f, std::abs(axle.y))) * Engine::kRad2Deg;
            maxPlaneError_ = std::max(maxPlaneError_, off);
            if (axle.y * (w.left ? 1.0f : -1.0f) < 0) outwardAxles_ = false;
        }
    }
    // The mean travel (up along the group's X) of the road wheels from their assembled points.
    float meanTravel() const {
        float sum = 0;
        int n = 0;
        for (const Wheel& w : wheels_) {
            if (!w.slider || !w.node) continue;
            sum += w.node->transform().localPosition().x - w.assembled.x;
            ++n;
        }
        return n ? sum / static_cast<float>(n) : 0.0f;
    }

    std::size_t count() const { return wheels_.size(); }
    float maxGap() const { return maxGap_; }
    float maxPlaneErrorDegrees() const { return maxPlaneError_; }
    bool axlesPointOutward() const { return outwardAxles_; }
    void resetExtremes() {
        maxGap_ = 0;
        maxPlaneError_ = 0;
    }

private:
    std::vector<Wheel> wheels_;
    float maxGap_ = 0;
    float maxPlaneError_ = 0;
    bool outwardAxles_ = true;
};

// The test ground scene with its player tank.
class Tank_World : public ::testing::Test {
protected:
    static constexpr float kGateGap = 0.005f; // metres
    static constexpr float kGatePlane = 2.0f; // degrees

    static Engine::RuntimeSettings settings() {
        Engine::RuntimeSettings s;
        s.assetRoot = OAKRUN_TEST_ASSET_DIR;
        s.seed = 7;
        return s;
    }

    Tank_World() : rt(settings(), &Brackenfold::Oakrun::App::Register_All_Components) {
        rt.log().setCapture(true);
        rt.log().setPrintLevel(Engine::LogLevel::Error);
        Builder::Install(rt.assets());
    }

    // Loads the test ground; `prepare` may change the tank (placement, fields) before the first frame.
    template <class F> void load(F&& prepare) {
        ASSERT_TRUE(rt.loadScene("Test_Ground"));
        const auto ids = rt.scene()->findAll<ID_Settings_CS>();
        ASSERT_EQ(ids.size(), 1u);
        root = &ids.front()->node();
        hull = root->findChild("MainBody");
        ASSERT_NE(hull, nullptr);
        body = hull->get<Engine::Body>();
        drive = hull->get<Drive_Control_CS>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(drive, nullptr);
        prepare();
        gauge.attach(*hull);
    }
    void load() {
        load([] {});
    }

    void demand(float horizontal, float vertical) {
        Game_Controller_CS* gc = Game_Controller_CS::Instance.get();
        ASSERT_NE(gc, nullptr);
        ASSERT_TRUE(gc->Horizontal_Joystick && gc->Vertical_Joystick);
        gc->Horizontal_Joystick->setValues(horizontal, 0);
        gc->Vertical_Joystick->setValues(0, vertical);
    }
    // Runs whole frames of one physics step each for `seconds`, sampling the running gear after each.
    template <class F> void run(float seconds, F&& each) {
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) {
            rt.frame(kStep);
            gauge.sample();
            each();
        }
    }
    void run(float seconds) {
        run(seconds, [] {});
    }

    Engine::Vec3 position() const { return hull->transform().position(); }
    Engine::Vec3 velocity() const { return body->velocity(); }
    Engine::Vec3 forward() const { return hull->transform().forward(); }
    float forwardSpeed() const { return Engine::dot(velocity(), forward()); }
    // The hull's heading in degrees about the world's up axis, positive turning right.
    float heading() const {
        const Engine::Vec3 f = forward();
        return std::atan2(f.x, f.z) * Engine::kRad2Deg;
    }

    void expectGearHeld(const char* when) {
        std::printf("%s: joints opened by up to %.2f mm, wheels off their planes by up to %.2f degrees\n",
                    when, gauge.maxGap() * 1000, gauge.maxPlaneErrorDegrees());
        EXPECT_LE(gauge.maxGap(), kGateGap)
            << when << ": a joint opened by " << gauge.maxGap() * 1000 << " mm";
        EXPECT_LE(gauge.maxPlaneErrorDegrees(), kGatePlane)
            << when << ": a wheel left its plane by " << gauge.maxPlaneErrorDegrees() << " degrees";
    }

    Engine::Runtime rt;
    Engine::Node* root = nullptr;
    Engine::Node* hull = nullptr;
    Engine::Body* body = nullptr;
    Drive_Control_CS* drive = nullptr;
    Gear_Gauge gauge;
};

} // namespace Brackenfold::Oakrun::Testing

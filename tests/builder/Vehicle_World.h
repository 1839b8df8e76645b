#pragma once

// The test ground with one vehicle of our choosing in place of its medium tank: a tank template by name, or
// a template given as text (assembled as the asset library would). A gauge keeps every body of the running
// gear against where it was built in the hull's axes.

#include "Tank_Fixture.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/input/InputSource.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun::Testing {

// Every body below the hull with its built place and axle in the hull's axes; how far the bodies have
// strayed across the hull (sideways and fore and aft) and up or down, and how far the wheels' axles have
// tilted up or down out of their planes.
class Hull_Gauge {
public:
    void attach(Engine::Node& hull) {
        hull_ = hull.handle();
        parts_.clear();
        hull.visit([&](Engine::Node& n) {
            if (&n == &hull || !n.get<Engine::Body>()) return;
            parts_.push_back({n.handle(), local(n.transform().position()), axle(n)});
        });
        reset();
    }
    void sample() {
        for (const Part& p : parts_) {
            if (!p.node) continue;
            const Engine::Vec3 d = local(p.node->transform().position()) - p.built;
            across_ = std::max(across_, std::sqrt(d.x * d.x + d.z * d.z));
            vertical_ = std::max(vertical_, std::fabs(d.y));
            // The axle's tilt out of the plane it was built in (up or down), whatever its steering.
            const Engine::Vec3 a = axle(*p.node);
            const float tilt = std::fabs(std::asin(Engine::clamp(a.y - p.axle.y, -1, 1))) * Engine::kRad2Deg;
            tilt_ = std::max(tilt_, tilt);
        }
    }
    void reset() { across_ = vertical_ = tilt_ = 0; }
    std::size_t count() const { return parts_.size(); }
    float across() const { return across_; }
    float vertical() const { return vertical_; }
    float tiltDegrees() const { return tilt_; }

private:
    struct Part {
        Engine::Handle<Engine::Node> node;
        Engine::Vec3 built;
        Engine::Vec3 axle;
    };
    Engine::Vec3 local(const Engine::Vec3& world) const {
        return hull_->transform().inverseTransformPoint(world);
    }
    Engine::Vec3 axle(const Engine::Node& n) const {
        return hull_->transform().inverseTransformDirection(n.transform().transformDirection({0, 1, 0}));
    }

    Engine::Handle<Engine::Node> hull_;
    std::vector<Part> parts_;
    float across_ = 0, vertical_ = 0, tilt_ = 0;
};

class Vehicle_World : public Tank_World {
protected:
    // Loads the test ground and puts a copy of `source` where the medium tank stood, instead of it, turned
    // `yaw` degrees (180: facing away from the ramp, with 200 m of flat ground ahead).
    void place(const Engine::Node& source, float yaw = 0) {
        ASSERT_TRUE(rt.loadScene("Test_Ground"));
        const auto ids = rt.scene()->findAll<ID_Settings_CS>();
        ASSERT_EQ(ids.size(), 1u);
        Engine::Node& tank = ids.front()->node();
        const Engine::Vec3 at = tank.transform().position();
        rt.scene()->destroyNow(tank);
        root = &rt.scene()->copy(source, at, Engine::Quat::fromEuler(0, yaw, 0));
        hull = root->findChild("MainBody");
        ASSERT_NE(hull, nullptr);
        body = hull->get<Engine::Body>();
        drive = hull->get<Drive_Control_CS>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(drive, nullptr);
        parts.attach(*hull);
    }
    void placeTemplate(const std::string& name, float yaw = 0) {
        const auto tmpl = rt.assets().find<Engine::Template>(name);
        ASSERT_NE(tmpl, nullptr) << name;
        place(*tmpl->root(), yaw);
    }
    // A tank template written out in the test, assembled as the asset library assembles a file.
    void placeText(const char* text, const char* file, float yaw = 0) {
        tmpl_ = std::make_unique<Engine::Template>(file);
        ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl_->container(), text, file));
        ASSERT_EQ(Builder::Assemble_Tanks(tmpl_->container(), *tmpl_->root(), rt.log(), file), 1);
        place(*tmpl_->root(), yaw);
    }

    void steerKey(Engine::Key key, bool down) {
        down ? rt.input().pressKey(key) : rt.input().releaseKey(key);
    }
    // Runs whole frames of one step each, sampling the running gear after each.
    template <class F> void travel(float seconds, F&& each) {
        run(seconds, [&] {
            parts.sample();
            each();
        });
    }
    void travel(float seconds) {
        travel(seconds, [] {});
    }
    float groundSpeed() const {
        const Engine::Vec3 v = velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    float flatDistance(const Engine::Vec3& from) const {
        const Engine::Vec3 d = position() - from;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    Hull_Gauge parts;

private:
    std::unique_ptr<Engine::Template> tmpl_;
};

} // namespace Brackenfold::Oakrun::Testing

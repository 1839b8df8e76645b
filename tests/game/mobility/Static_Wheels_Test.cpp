// The static wheels: a group's side angles integrated from the track it follows (the static track while it
// is active, else the scroll tracks) scaled by the radius ratio, each wheel taking its side's angle and
// standing still while its side's track is broken; and the wheel that grows back to full size.

#include "../tracks/Track_World.h"
#include "engine/scene/Node.h"
#include "game/mobility/Static_Wheel_CS.h"
#include "game/mobility/Static_Wheel_Parent_CS.h"
#include "game/mobility/Wheel_Resize_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// A wheel's turn about its own axle (local Y) from `from` to `to`, degrees in (-180, 180].
float axleTurn(const Engine::Quat& from, const Engine::Quat& to) {
    float degrees = 0;
    Engine::Vec3 axis;
    (Engine::inverse(from) * to).toAngleAxis(degrees, axis);
    return Engine::deltaAngle(0, axis.y < 0 ? -degrees : degrees);
}

struct Gear_Options {
    bool staticTrack = true;
    bool scrollLeft = false;
    bool scrollRight = false;
};

class Static_Wheels : public Track_World {
protected:
    // A hull with sprockets (the static track's references) and idlers (the scroll tracks'), all of radius
    // 0.35, and a group of static wheels of radius 0.25, one a side.
    void makeGear(const Gear_Options& o, const std::string& hullName = "MainBody_Gear", float x = 20) {
        newHull(hullName, {x, 5, 0});
        Engine::Node& sprockets = group("SprocketWheel");
        Engine::Node& idlers = group("IdlerWheel");
        wheelsGroup = &group("StaticWheels");
        wheels = wheelsGroup->add<Static_Wheel_Parent_CS>();
        wheels->Wheel_Radius = 0.25f;
        for (bool left : {true, false}) {
            const std::string s = left ? "L" : "R";
            const float y = left ? 1.0f : -1.0f;
            sprocket[left] = &wheel(sprockets, "SprocketWheel_" + s, left, {0, y, 1.5f}, 0.35f);
            idler[left] = &wheel(idlers, "IdlerWheel_" + s, left, {0, y, -1.5f}, 0.35f);
            staticWheel[left] = &wheel(*wheelsGroup, "StaticWheel_" + s, left, {-0.2f, y, 0}, 0.25f);
            auto* w = staticWheel[left]->add<Static_Wheel_CS>();
            w->Is_Left = left;
            w->Parent_Script = wheels;
            const bool scroll = left ? o.scrollLeft : o.scrollRight;
            if (scroll) {
                Engine::Node& n = scene->createNode("ScrollTrack_" + s, hull);
                auto* st = n.add<Track_Scroll_CS>();
                st->Is_Left = left;
                st->Reference_Wheel = idler[left];
            }
        }
        if (o.staticTrack) {
            trackNode = &group("Track");
            track = trackNode->add<Static_Track_Parent_CS>();
            track->Length = 0.15f;
            track->Anti_Stroboscopic_Min = track->Anti_Stroboscopic_Max = 1; // no cap below 24.5 degrees
            track->Reference_L = sprocket[true];
            track->Reference_R = sprocket[false];
        }
        // Set-up, and the first measure of the right wheels, which starts from their half turn. Frames come
        // in twos: a group may read its track's values of the frame before, as the order of creation decides.
        frames(2);
        for (bool left : {true, false}) {
            spinAngle[left] = 0;
            start[left] = staticWheel[left]->transform().localRotation();
            angleStart[left] = left ? wheels->Left_Angle_Y : wheels->Right_Angle_Y;
        }
    }
    // Turns a side's wheel about its axle by `degrees` more, as the wheel itself turns.
    void turn(Engine::Node* const (&set)[2], bool left, float degrees) {
        spinAngle[left] += degrees;
        spin(*set[left], left, spinAngle[left]);
    }
    float staticTurn(bool left) const {
        return axleTurn(start[left], staticWheel[left]->transform().localRotation());
    }
    float groupAngle(bool left) const {
        return (left ? wheels->Left_Angle_Y : wheels->Right_Angle_Y) - angleStart[left];
    }

    Engine::Node* wheelsGroup = nullptr;
    Static_Wheel_Parent_CS* wheels = nullptr;
    Engine::Node* sprocket[2] = {};
    Engine::Node* idler[2] = {};
    Engine::Node* staticWheel[2] = {};
    float spinAngle[2] = {};
    float angleStart[2] = {};
    Engine::Quat start[2];
};

TEST_F(Static_Wheels, FollowTheActiveTrackScaledByTheRadiusRatio) {
    // The track's reference wheels turn 10 degrees (the left one 10 up, the right one 10 down in their
    // own axes: both the same way along the tank); 0.35 / 0.25 makes 14 on the static wheels.
    struct Case {
        const char* name;
        Gear_Options gear;
        bool turnSprockets; // else the idlers
        bool deactivateStatic;
        float left, right; // expected turns of the static wheels over the reference turn
    };
    const Case cases[] = {
        {"static track", {true, false, false}, true, false, 1.4f, 1.4f},
        {"scroll tracks", {false, true, true}, false, false, 1.4f, 1.4f},
        {"static track wins", {true, true, true}, false, false, 0, 0},
        {"static track hidden", {true, true, true}, false, true, 1.4f, 1.4f},
        {"left scroll track only", {false, true, false}, false, false, 1.4f, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        makeGear(c.gear, "MainBody_" + std::to_string(n), 20.0f * float(n));
        if (c.deactivateStatic) trackNode->setActive(false);
        for (bool left : {true, false})
            turn(c.turnSprockets ? sprocket : idler, left, left ? 10.0f : -10.0f);
        frames(2);
        EXPECT_NEAR(groupAngle(true), 10 * c.left, 1e-3f);
        EXPECT_NEAR(groupAngle(false), 10 * c.right, 1e-3f);
        // In the wheels' own axes each static wheel turns with its side's reference wheel.
        EXPECT_NEAR(staticTurn(true), 10 * c.left, 1e-2f);
        EXPECT_NEAR(staticTurn(false), -10 * c.right, 1e-2f);
    }
}

TEST_F(Static_Wheels, UnseenHullTurnsNothing) {
    makeGear({true, false, false});
    body->Visible_Flag = false;
    turn(sprocket, true, 10);
    frames(3);
    EXPECT_FALSE(wheels->Is_Visible);
    EXPECT_EQ(groupAngle(true), 0);
    EXPECT_EQ(staticTurn(true), 0);
}

TEST_F(Static_Wheels, BrokenSideStandsStillAndTakesUpItsAngleOnRepair) {
    makeGear({true, false, false});
    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    turn(sprocket, true, 5);
    turn(sprocket, false, -5);
    frames(2);
    EXPECT_EQ(staticTurn(true), 0) << "the broken side's wheels stand still";
    EXPECT_NEAR(groupAngle(true), 7, 1e-3f) << "while the group keeps integrating";
    EXPECT_NEAR(staticTurn(false), -7, 1e-2f);
    hull->broadcast(Tank_Messages::Track_Repaired_Linkage, true);
    frames();
    EXPECT_NEAR(staticTurn(true), 7, 1e-2f) << "at once";
}

class Wheel_Resize : public Track_World {};

TEST_F(Wheel_Resize, GrowsBackByAFixedStepPerFrameThenGoes) {
    struct Case {
        float size, speed;
        int frames;
    };
    const Case cases[] = {{0.5f, 0.05f, 10}, {1, 0.05f, 1}, {0.8f, 0.1f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Engine::Node& w = scene->createNode("Wheel", hull);
        auto* resize = w.add<Wheel_Resize_CS>();
        resize->ScaleDown_Size = c.size;
        resize->Return_Speed = c.speed;
        Engine::Handle<Wheel_Resize_CS> alive(resize);
        for (int f = 1; f <= c.frames; ++f) {
            ASSERT_TRUE(alive) << f;
            frames();
            const float expected = std::fmin(1.0f, c.size + c.speed * float(f));
            EXPECT_NEAR(w.transform().localScale().x, expected, 1e-5f) << f;
            EXPECT_EQ(w.transform().localScale(), (Engine::Vec3{1, 1, 1} * w.transform().localScale().x));
        }
        EXPECT_EQ(w.transform().localScale(), (Engine::Vec3{1, 1, 1}));
        EXPECT_FALSE(alive) << "removed once at full size";
    }
}

TEST_F(Wheel_Resize, PauseHoldsTheSize) {
    Engine::Node& w = scene->createNode("Wheel", hull);
    w.add<Wheel_Resize_CS>();
    frames();
    Game_Controller_CS::Is_Paused = true;
    frames(3);
    EXPECT_NEAR(w.transform().localScale().x, 0.55f, 1e-6f);
}

} // namespace

// The player's aiming and fire strategies on a one-tank world: the buttons' hold flags (and the desktop's
// arrow keys) turn the turret and the cannon and stop on release; the fire button (or the space bar) fires
// once per press and again after each reload while held; in the gun sight a drag aims by the same amount
// at any frame rate, a jump or a second finger aims nothing, the zoom slows the drag; a tank that loses
// the selection or leaves the sight stops turning.

#include "Sight_World.h"

#include <cmath>
#include <vector>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Aiming_Fire_Input = Sight_World;

TEST_F(Aiming_Fire_Input, HoldFlagsAndArrowKeysTurnTheGunUntilReleased) {
    struct Case {
        const char* what;
        std::vector<bool*> flags;
        std::vector<Engine::Key> keys;
        float turret, cannon; // the demands while held
    };
    const Case cases[] = {
        {"turret left", {&General_Settings_CS::IsTurretLeftButtonPressing}, {}, -1, 0},
        {"turret right", {&General_Settings_CS::IsTurretRightButtonPressing}, {}, 1, 0},
        {"cannon up (raise)", {&General_Settings_CS::IsCannonUpButtonPressing}, {}, 0, -1},
        {"cannon down (lower)", {&General_Settings_CS::IsCannonDownButtonPressing}, {}, 0, 1},
        {"left and right: left wins",
         {&General_Settings_CS::IsTurretLeftButtonPressing,
          &General_Settings_CS::IsTurretRightButtonPressing},
         {},
         -1,
         0},
        {"up and down: up wins",
         {&General_Settings_CS::IsCannonUpButtonPressing, &General_Settings_CS::IsCannonDownButtonPressing},
         {},
         0,
         -1},
        {"arrow keys right and down", {}, {Engine::Key::Right, Engine::Key::Down}, 1, 1},
        {"arrow keys left and up", {}, {Engine::Key::Left, Engine::Key::Up}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        New_Scene();
        const Player_Tank tank = addPlayerTank("Tank");
        frames(1);
        for (bool* flag : c.flags)
            *flag = true;
        for (const Engine::Key key : c.keys)
            input().pressKey(key);
        const float yaw0 = tank.Yaw(), pitch0 = tank.Pitch();
        frames(12); // 0.2 s: within the cannon's 5-degree depression
        EXPECT_FLOAT_EQ(tank.parts.aiming->Turret_Turn_Rate, c.turret);
        EXPECT_FLOAT_EQ(tank.parts.aiming->Cannon_Turn_Rate, c.cannon);
        // Near full speed once the 0.1 s ramp is up: the turret 60 degrees a second, the cannon 20.
        EXPECT_NEAR(tank.Yaw() - yaw0, c.turret * 60 * 0.2f, 60 * 0.1f);
        EXPECT_NEAR(tank.Pitch() - pitch0, c.cannon * 20 * 0.2f, 20 * 0.1f);

        Release_Buttons();
        for (const Engine::Key key : c.keys)
            input().releaseKey(key);
        frames(12); // the rates ramp down within 0.1 s
        EXPECT_FLOAT_EQ(tank.parts.aiming->Turret_Turn_Rate, 0);
        EXPECT_FLOAT_EQ(tank.parts.aiming->Cannon_Turn_Rate, 0);
        const float yaw1 = tank.Yaw(), pitch1 = tank.Pitch();
        frames(30);
        EXPECT_FLOAT_EQ(tank.Yaw(), yaw1) << "the turret stopped";
        EXPECT_FLOAT_EQ(tank.Pitch(), pitch1) << "the cannon stopped";
    }
}

// Reload 0.5 s (30 frames). A press fires at once; the strategy is not asked while the cannon reloads, so a
// tap in the reload fires nothing, and a finger held on fires again as each reload ends.
TEST_F(Aiming_Fire_Input, FireOncePerPressAndAgainAfterEachReloadWhileHeld) {
    struct Press {
        int from, to; // frames [from, to) with the button down
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
        bool spaceBar, ai;
        std::size_t shots; // over 90 frames
    };
    const Case cases[] = {
        {"a tap", {{0, 1}}, false, false, 1},
        {"held for 75 frames", {{0, 75}}, false, false, 3},
        {"space bar held for 75 frames", {{0, 75}}, true, false, 3},
        {"tapped again during the reload", {{0, 1}, {12, 13}}, false, false, 1},
        {"pressed during the reload and held past it", {{0, 1}, {12, 40}}, false, false, 2},
        {"an AI tank: the player's button is not its trigger", {{0, 75}}, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        New_Scene();
        const Player_Tank tank = addPlayerTank("Tank");
        if (c.ai) tank.parts.hull->broadcast(Tank_Messages::Get_AI_CS);
        tank.parts.turret.trigger->Reload_Time = 0.5f;
        frames(1);
        std::vector<int> shotFrames;
        std::size_t count = 0;
        for (int f = 0; f < 90; ++f) {
            bool down = false;
            for (const Press& p : c.presses)
                down = down || (f >= p.from && f < p.to);
            if (c.spaceBar) {
                if (down && !input().keyHeld(Engine::Key::Space)) input().pressKey(Engine::Key::Space);
                if (!down && input().keyHeld(Engine::Key::Space)) input().releaseKey(Engine::Key::Space);
            } else {
                General_Settings_CS::IsFireButtonPressing = down;
            }
            frames(1);
            if (shells().size() > count) shotFrames.push_back(f);
            count = shells().size();
        }
        EXPECT_EQ(shotFrames.size(), c.shots);
        if (!shotFrames.empty()) {
            EXPECT_EQ(shotFrames.front(), 0) << "the press fires in its own frame";
        }
        for (std::size_t i = 1; i < shotFrames.size(); ++i)
            EXPECT_GE(shotFrames[i] - shotFrames[i - 1], 30) << "a shot within the reload";
    }
}

struct Drag {
    Engine::Vec2 from, to;
    float seconds;
};

// Finger 1 drags in the gun sight at an even speed at `fps` frames a second (the game's target frame
// rate stays 60): down, still for two frames, the move, still for two frames, up, and frames until the
// steps have turned by all of it. Returns the turret's and the cannon's turn.
Engine::Vec2 Drag_In_Sight(Engine::Runtime& rt, const Player_Tank& tank, int fps, const Drag& d) {
    const float dt = 1.0f / static_cast<float>(fps);
    const Engine::Vec2 start{tank.Yaw(), tank.Pitch()};
    rt.input().fingerDown(1, d.from);
    rt.frame(dt);
    rt.frame(dt);
    const int n = static_cast<int>(std::lround(d.seconds * static_cast<float>(fps)));
    for (int i = 1; i <= n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        rt.input().fingerMove(1, d.from + (d.to - d.from) * k);
        rt.frame(dt);
    }
    rt.frame(dt);
    rt.frame(dt);
    rt.input().fingerUp(1, d.to);
    for (int i = 0; i < 4; ++i)
        rt.frame(dt);
    return Engine::Vec2{tank.Yaw(), tank.Pitch()} - start;
}

// A drag's move is an amount of turn: the same drag aims the same at 30, 60 and 120 frames a second, with
// the aiming strategy made before or after the drives. Slow: 60 x 20 pixels in 0.5 s on the 1000 x 500
// screen: 0.15 x 60 / 1000 x 4000 = 36 demand-frames of 1/60 s at 60 degrees a second (36 degrees), and
// 0.15 x 20 / 500 x -4000 = -24 at 20 degrees a second (-8, raised). Fast: 800 pixels in 1/3 s, beyond
// rate 2, so the turret turns at twice its speed for 1/3 s (40 degrees, within one step at rate 2); at 30
// frames a second each frame moves 80 pixels, more than the 1/60 s jump limit but no jump.
TEST_F(Aiming_Fire_Input, ADragAimsTheSameAtAnyFrameRate) {
    struct Case {
        int fps;
        bool inputFirst;
    };
    const Case cases[] = {{30, true}, {60, true}, {120, true}, {30, false}, {120, false}};
    const Drag slow{{300, 250}, {360, 270}, 0.5f};
    const Drag fast{{100, 250}, {900, 250}, 1.0f / 3.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + (c.inputFirst ? " fps" : " fps, the strategy after the drives"));
        New_Scene();
        const Player_Tank tank = addPlayerTank("Tank", c.inputFirst);
        frames(1);
        Sight(true);
        frames(1);
        const Engine::Vec2 s = Drag_In_Sight(rt, tank, c.fps, slow);
        EXPECT_NEAR(s.x, 36, 1e-3f);
        EXPECT_NEAR(s.y, -8, 1e-3f);
        const Engine::Vec2 f = Drag_In_Sight(rt, tank, c.fps, fast);
        EXPECT_NEAR(f.x, 40, 2.01f);
        EXPECT_NEAR(f.y, 0, 1e-4f);
        EXPECT_LE(std::fabs(tank.parts.aiming->Turret_Turn_Rate), 2) << "a drag asks at most rate 2";
    }
}

// 3-pixel moves (demand 1.8, 1.8 degrees a frame); a one-frame move of 20 % of the width is a jump; a
// second free finger ends the drag. The drives turn by a frame's amount in the next frame's step.
TEST_F(Aiming_Fire_Input, AJumpOrASecondFingerAimsNothing) {
    const Player_Tank tank = addPlayerTank("Tank");
    frames(1);
    Sight(true);
    frames(1);
    struct Step {
        const char* what;
        float x;             // finger 1
        int second;          // finger 2: 1 down, -1 up, 0 unchanged
        bool rotating;       // after the frame
        float turnOfTheLast; // the previous frame's aim, turned in this frame's step
    };
    const Step steps[] = {
        {"finger down", 300, 0, true, 0},
        {"3 pixels", 303, 0, true, 0},
        {"a jump of 200 pixels", 503, 0, false, 1.8f},
        {"a new drag starts", 506, 0, true, 0},
        {"3 pixels", 509, 0, true, 0},
        {"a second finger", 509, 1, false, 1.8f},
        {"two fingers moving", 512, 0, false, 0},
        {"the second lifts (listed in its last frame)", 512, -1, false, 0},
        {"one finger again: a new drag", 512, 0, true, 0},
        {"3 pixels", 515, 0, true, 0},
        {"still", 515, 0, true, 1.8f},
    };
    input().fingerDown(1, {steps[0].x, 250});
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        input().fingerMove(1, {s.x, 250});
        // The second finger closes in on the first, so its pinch can only widen the sight (already widest).
        if (s.second > 0) input().fingerDown(2, {600, 250});
        if (s.second < 0) input().fingerUp(2, {600, 250});
        const float yaw = tank.Yaw();
        frames(1);
        EXPECT_EQ(tank.aimInput->Is_Rotating(), s.rotating);
        EXPECT_NEAR(tank.Yaw() - yaw, s.turnOfTheLast, 1e-4f);
    }
    EXPECT_FLOAT_EQ(gunCamera->fieldOfView, 60);
}

// The drag slows as the sight zooms in: x 1 at the widest field of view (60) and beyond, x 0.05 at the
// narrowest (5) and below, linear between. Ten 3-pixel moves aim 18 degrees at the widest.
TEST_F(Aiming_Fire_Input, ZoomSlowsTheDrag) {
    const float cases[][2] = {{60, 1}, {80, 1}, {32.5f, 0.525f}, {5, 0.05f}, {3, 0.05f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        New_Scene();
        const Player_Tank tank = addPlayerTank("Tank");
        frames(1);
        Sight(true);
        gunCamera->fieldOfView = c[0];
        frames(1);
        const Engine::Vec2 turn = Drag_In_Sight(rt, tank, 60, {{300, 250}, {330, 250}, 10.0f / 60});
        EXPECT_NEAR(turn.x, 18 * c[1], 1e-3f);
    }
}

// A tank the player leaves (another is selected, or the sight goes off) stops turning, from a drag or from
// a held button, instead of keeping the last demand for ever.
TEST_F(Aiming_Fire_Input, LeavingTheTankOrTheSightStopsTheGun) {
    enum class Leave { Selection, Sight };
    struct Case {
        const char* what;
        bool drag; // else the turret-right button is held
        Leave leave;
    };
    const Case cases[] = {
        {"drag, then another tank is selected", true, Leave::Selection},
        {"drag, then the sight goes off", true, Leave::Sight},
        {"button held, then another tank is selected", false, Leave::Selection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        New_Scene();
        const Player_Tank tank = addPlayerTank("Tank");
        frames(1);
        if (c.drag) {
            Sight(true);
            input().fingerDown(1, {300, 250});
            frames(1);
            for (int i = 1; i <= 10; ++i) {
                input().fingerMove(1, {300.0f + 3 * i, 250});
                frames(1);
            }
        } else {
            General_Settings_CS::IsTurretRightButtonPressing = true;
            frames(20);
        }
        ASSERT_GT(tank.Yaw(), 5);
        if (c.leave == Leave::Selection)
            tank.parts.hull->broadcast(Tank_Messages::Selected, false);
        else
            Sight(false);
        frames(20); // the drive's rate ramps down within 0.1 s
        const float yaw = tank.Yaw();
        frames(60);
        EXPECT_FLOAT_EQ(tank.Yaw(), yaw) << "the turret kept turning";
        EXPECT_FLOAT_EQ(tank.parts.aiming->Turret_Turn_Rate, 0);
        if (c.drag) input().fingerUp(1, {330, 250});
        Release_Buttons();
    }
}

} // namespace

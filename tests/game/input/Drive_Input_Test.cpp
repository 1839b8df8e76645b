// The player's drive strategy reading the scene's two joysticks, only for the selected tank, and the
// controller's choice of strategy (the player's, or the AI's through its class seam).

#include "../mobility/Tank_World.h"
#include "game/frame/Tank_Messages.h"
#include "game/input/Drive_Control_Input_02_Keyboard_Pressing_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// Sets the two joysticks, runs frames and reads the demand that the drive strategy leaves in each
// tank's Drive_Control_CS: the stop flag, a rate for each side, the turn brake and the pivot flag.
// The player's strategy writes it only while its tank is selected and not paused; otherwise the
// last demand stands. An AI tank takes its strategy from the class in AI_Input_Class, for which a
// small fake is used here.
class Drive_Input : public Tank_World {
protected:
    // Each stick is moved along one axis only: the vertical one gives the drive, the horizontal
    // one the turn.
    void sticks(float vertical, float horizontal) {
        verticalStick->setValues(0, vertical);
        horizontalStick->setValues(horizontal, 0);
    }
};

TEST_F(Drive_Input, JoysticksBecomeSideRatesBrakeTurnsAndPivotTurns) {
    struct Case {
        const char* what;
        float vertical, horizontal;
        bool allowPivot;
        float pivotRate;
        float speedRateBefore; // what the controller derived in the previous frame
        bool stop;
        float l, r, brake;
        bool pivot;
    };
    // The left rate has its sign reversed, so forward is L -1, R 1, and equal signs turn on the
    // spot. A pivot needs vertical 0 and a speed rate no higher than the pivot rate: 0.5 against
    // 0.5 pivots, 0.6 only brakes. In a brake turn the inner side gets 0 and the brake takes the
    // horizontal value: 0.8 with -0.4 gives L 0, R 0.8, brake -0.4.
    const Case cases[] = {
        {"at rest", 0, 0, true, 0.5f, 0, true, 0, 0, 0, false},
        {"full forward", 1, 0, false, 0.3f, 0, false, -1, 1, 0, false},
        {"half back", -0.5f, 0, false, 0.3f, 0, false, 0.5f, -0.5f, 0, false},
        {"the smallest demand drives", 0.001f, 0, false, 0.3f, 0, false, -0.001f, 0.001f, 0, false},
        {"pure right turn, pivots allowed, at rest", 0, 1, true, 0.5f, 0, false, -0.5f, -0.5f, 0, true},
        {"pure left turn, pivot at the rate limit", 0, -1, true, 0.5f, 0.5f, false, 0.5f, 0.5f, 0, true},
        {"pure right turn while still fast: brake only", 0, 1, true, 0.5f, 0.6f, false, 0, 0, 1, false},
        {"pure right turn, no pivots: forward brake turn", 0, 1, false, 0.3f, 0, false, -1, 0, 1, false},
        {"forward left turn", 0.8f, -0.4f, false, 0.3f, 0, false, 0, 0.8f, -0.4f, false},
        {"forward right turn with pivots allowed", 0.8f, 0.4f, true, 0.3f, 0, false, -0.8f, 0, 0.4f, false},
        {"backward right turn", -1, 0.5f, false, 0.3f, 0, false, 1, 0, 0.5f, false},
    };
    addIdManager();
    Tank t = addTank("Tank", {.tankId = 1});
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.drive->Allow_Pivot_Turn = c.allowPivot;
        t.drive->Pivot_Turn_Rate = c.pivotRate;
        // Written anew for each case because the frame before has replaced it; it decides between
        // pivot and brake.
        t.drive->Speed_Rate = c.speedRateBefore;
        // Leftovers of the last case must be overwritten.
        t.drive->Stop_Flag = !c.stop;
        t.drive->Pivot_Turn_Flag = !c.pivot;
        // No case expects 7, so a brake rate that was not written shows at once.
        t.drive->Turn_Brake_Rate = 7;
        sticks(c.vertical, c.horizontal);
        frames(1);
        EXPECT_EQ(t.drive->Stop_Flag, c.stop);
        EXPECT_FLOAT_EQ(t.drive->L_Input_Rate, c.l);
        EXPECT_FLOAT_EQ(t.drive->R_Input_Rate, c.r);
        EXPECT_FLOAT_EQ(t.drive->Turn_Brake_Rate, c.brake);
        EXPECT_EQ(t.drive->Pivot_Turn_Flag, c.pivot);
    }
}

TEST_F(Drive_Input, OnlyTheSelectedTankReadsTheSticksAndTheOtherKeepsItsLastDemand) {
    addIdManager();
    Tank first = addTank("Tank_1", {.position = {-10, 3, 0}, .tankId = 1});
    Tank second = addTank("Tank_2", {.position = {10, 3, 0}, .tankId = 2});
    sticks(1, 0);
    frames(2);
    EXPECT_FALSE(first.drive->Stop_Flag);
    EXPECT_FLOAT_EQ(first.drive->R_Input_Rate, 1);
    EXPECT_TRUE(second.drive->Stop_Flag);
    EXPECT_FLOAT_EQ(second.drive->R_Input_Rate, 0);

    General_Settings_CS::IsSwitchButtonPressing = true; // select tank 2
    // The switch gets a frame of its own before the sticks move, so tank 1 never reads the -0.5
    // and its last demand stays 1.
    frames(1);
    sticks(-0.5f, 0);
    frames(2);
    EXPECT_FLOAT_EQ(second.drive->R_Input_Rate, -0.5f);
    EXPECT_FLOAT_EQ(first.drive->R_Input_Rate, 1) << "drives on with its last demand";
    EXPECT_FLOAT_EQ(first.drive->Speed_Rate, 1);
}

TEST_F(Drive_Input, PausedTankReadsNothing) {
    addIdManager();
    Tank t = addTank("Tank", {.tankId = 1});
    sticks(1, 0);
    frames(2);
    controller->Pause(true);
    // If read, this would set the turn brake to 1 and change the side rates, so the old values
    // below prove that the pause held.
    sticks(0, 1);
    frames(3);
    EXPECT_FLOAT_EQ(t.drive->R_Input_Rate, 1);
    EXPECT_FLOAT_EQ(t.drive->Turn_Brake_Rate, 0);
    controller->Pause(false);
    // The stick is still at full right, and one frame after the pause is enough to pick it up.
    frames(1);
    EXPECT_FLOAT_EQ(t.drive->Turn_Brake_Rate, 1);
}

TEST_F(Drive_Input, MissingJoysticksReadAsAtRestWithOneWarning) {
    addIdManager();
    Tank t = addTank("Tank", {.tankId = 1});
    sticks(1, 0);
    frames(2);
    // Taken away while the tank is driving, so the stop flag must really change. Losing one of the
    // two sticks is enough to count as at rest.
    controller->Vertical_Joystick = nullptr;
    frames(3);
    EXPECT_TRUE(t.drive->Stop_Flag);
    int warnings = 0;
    for (const Engine::LogLine& line : rt.log().lines())
        if (line.level == Engine::LogLevel::Warning) ++warnings;
    // Three frames ran without the stick, so a warning in each would give 3.
    EXPECT_EQ(warnings, 1);
}

// Stands in for the AI's drive strategy: counts its calls and drives forward at half rate.
class Fake_AI_Drive_Input_CS : public Drive_Control_Input_00_Base_CS {
    OAKRUN_COMPONENT(Fake_AI_Drive_Input_CS, Drive_Control_Input_00_Base_CS)
public:
    int calls = 0;
    bool prepared = false;
    // Drive_Input() writes through the inherited controlScript, which this class does not set
    // itself, so the call to the base must stay.
    void Prepare(Drive_Control_CS* drive) override {
        Drive_Control_Input_00_Base_CS::Prepare(drive);
        prepared = drive != nullptr;
    }
    void Drive_Input() override {
        ++calls;
        // The stop flag is cleared along with the rates, since a tank at rest has it set.
        controlScript->Stop_Flag = false;
        controlScript->L_Input_Rate = -0.5f;
        controlScript->R_Input_Rate = 0.5f;
    }
};

TEST_F(Drive_Input, AnAITankGetsTheAIStrategyAndIsAlwaysAsked) {
    // Set before the tanks exist, so that it is in place whenever a controller chooses its
    // strategy.
    Drive_Control_CS::AI_Input_Class = &Fake_AI_Drive_Input_CS::staticClass();
    addIdManager();
    Tank player = addTank("Player", {.position = {-10, 3, 0}, .tankId = 1});
    Tank ai = addTank("AI_Tank", {.position = {10, 3, 0}, .tankId = 2});
    ai.root->broadcast(Tank_Messages::Get_AI_CS, ai.root->get<ID_Settings_CS>()); // the brain, at creation
    frames(3);
    EXPECT_EQ(ai.drive->inputType, 10);
    // The cast checks the class as well as the presence; a strategy of another kind gives null and
    // ends the test before it is used.
    auto* strategy = dynamic_cast<Fake_AI_Drive_Input_CS*>(ai.drive->Input_Script());
    ASSERT_NE(strategy, nullptr);
    EXPECT_TRUE(strategy->prepared);
    // Tank 1 holds the selection throughout, so a strategy bound to the selection would count 0.
    EXPECT_EQ(strategy->calls, 3) << "asked every frame although not selected";
    EXPECT_FLOAT_EQ(ai.drive->Speed_Rate, 0.5f);
    EXPECT_EQ(player.drive->inputType, 1);
}

TEST_F(Drive_Input, AnAITankWithoutTheAIStrategySaysSoAndStandsStill) {
    // AI_Input_Class is not set here, so the controller has no class to make a strategy from.
    Tank ai = addTank("AI_Tank");
    ai.root->broadcast(Tank_Messages::Get_AI_CS);
    frames(3);
    EXPECT_EQ(ai.drive->Input_Script(), nullptr);
    EXPECT_TRUE(ai.drive->Stop_Flag);
    EXPECT_TRUE(ai.drive->Parking_Brake);
    // An empty log must end the test here, because front() on it is undefined. The warning has to
    // be the first line logged.
    ASSERT_FALSE(rt.log().lines().empty());
    EXPECT_EQ(rt.log().lines().front().level, Engine::LogLevel::Warning);
}

} // namespace

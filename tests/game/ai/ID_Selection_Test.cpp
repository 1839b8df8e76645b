// Tank numbers, the switch button and the "Selected" message.

#include "engine/runtime/Runtime.h"
#include "game/ai/ID_Manager_CS.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Tank_Messages.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

// Stands in for every tank component that listens to "Selected" (it sits on the hull, below the root).
class Selection_Probe_CS : public Engine::Component {
    OAKRUN_COMPONENT(Selection_Probe_CS, Engine::Component)
public:
    // One entry for each message, in order of arrival, so the size counts the messages and the
    // last entry is the tank's current state.
    std::vector<bool> heard;
    void Selected(bool isSelected) { heard.push_back(isSelected); }
    static void describe(Engine::ClassBuilder<Selection_Probe_CS>& c) {
        c.receive<&Selection_Probe_CS::Selected>("Selected");
    }
};

struct Tank {
    ID_Settings_CS* id;
    Selection_Probe_CS* hull;
};

// Each test fills an empty scene with a manager, unless it checks the lack of one, and with tanks,
// then runs one frame before it looks at anything: the registration and its first message are
// expected only after that frame.
class ID_Selection : public ::testing::Test {
protected:
    ID_Selection() : rt({}) {
        // Captured so that a test can search the log for an error it provokes, without that error
        // showing in the test output.
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        scene = &rt.newScene("Battle");
        // The flag is static and outlives the fixture, so it is cleared here and again in the
        // destructor; a press left over from one test would otherwise switch tanks in the next.
        General_Settings_CS::IsSwitchButtonPressing = false;
    }
    ~ID_Selection() override { General_Settings_CS::IsSwitchButtonPressing = false; }

    void addManager() { scene->createNode("ID_Manager").add<ID_Manager_CS>(); }
    // The number is set before any frame runs, so the tank registers with it. The root's name is
    // built from the number too, and the error text in the last test relies on that.
    Tank addTank(int number) {
        Engine::Node& root = scene->createNode("Tank_" + std::to_string(number));
        auto* id = root.add<ID_Settings_CS>();
        id->Tank_ID = number;
        Engine::Node& hull = scene->createNode("MainBody", &root);
        return {id, hull.add<Selection_Probe_CS>()};
    }
    void pressSwitch() {
        General_Settings_CS::IsSwitchButtonPressing = true;
        rt.frame(1.0f / 60);
        EXPECT_FALSE(General_Settings_CS::IsSwitchButtonPressing) << "the press is consumed";
    }

    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
};

TEST_F(ID_Selection, RegistrationTellsEachTankWhetherItIsSelected) {
    addManager();
    Tank first = addTank(1);
    Tank second = addTank(2);
    rt.frame(1.0f / 60);
    // Compares the whole history, so a second message would fail here just as a wrong value would.
    EXPECT_EQ(first.hull->heard, std::vector<bool>{true});
    EXPECT_EQ(second.hull->heard, std::vector<bool>{false});
    EXPECT_EQ(ID_Manager_CS::Instance->Registered_Count(), 2u);
}

TEST_F(ID_Selection, SwitchPressesCycleThroughTheRegisteredCount) {
    // The current number wraps at the count of registered tanks, not at the highest tank number.
    // With tanks 1 and 5 the count is 2, so four presses give 2, 1, 2, 1 and number 5 is never
    // reached.
    struct Case {
        std::vector<int> numbers;
        int presses;
        std::vector<int> currentAfterEachPress;
        std::vector<int> selectedAfterLastPress; // tank numbers whose last message was true
    };
    const Case cases[] = {
        {{1}, 2, {1, 1}, {1}},
        {{1, 2, 3}, 3, {2, 3, 1}, {1}},
        {{1, 5}, 4, {2, 1, 2, 1}, {1}},
        {{1, 5}, 1, {2}, {}}, // nobody carries number 2: every tank hears false
    };
    for (const Case& c : cases) {
        rt.newScene("Battle");
        // The helpers create nodes through this pointer, so it must follow the new scene before
        // they are called.
        scene = rt.scene();
        addManager();
        std::vector<Tank> tanks;
        for (int n : c.numbers)
            tanks.push_back(addTank(n));
        rt.frame(1.0f / 60);
        for (int i = 0; i < c.presses; ++i) {
            pressSwitch();
            EXPECT_EQ(ID_Manager_CS::Instance->Current_ID,
                      c.currentAfterEachPress[static_cast<std::size_t>(i)]);
        }
        std::vector<int> selected;
        for (const Tank& t : tanks) {
            // One message from registration plus one for each press: three presses make four
            // entries.
            ASSERT_EQ(t.hull->heard.size(), static_cast<std::size_t>(c.presses + 1))
                << "every tank hears every switch";
            if (t.hull->heard.back()) selected.push_back(t.id->Tank_ID);
        }
        EXPECT_EQ(selected, c.selectedAfterLastPress);
    }
}

TEST_F(ID_Selection, TwoPressesBeforeAFrameSwitchOnce) {
    addManager();
    addTank(1);
    addTank(2);
    rt.frame(1.0f / 60);
    // Setting a flag twice leaves one press. Were both counted, two tanks would go 1, 2 and back
    // to 1.
    General_Settings_CS::IsSwitchButtonPressing = true;
    General_Settings_CS::IsSwitchButtonPressing = true;
    rt.frame(1.0f / 60);
    EXPECT_EQ(ID_Manager_CS::Instance->Current_ID, 2);
}

TEST_F(ID_Selection, PrepareRespawnReachesOnlyTheRootAndUnregisters) {
    addManager();
    Tank first = addTank(1);
    Tank second = addTank(2);
    rt.frame(1.0f / 60);
    second.hull->node().send(Tank_Messages::Prepare_Respawn); // sent to the hull: not the root, no effect
    EXPECT_EQ(ID_Manager_CS::Instance->Registered_Count(), 2u);
    second.id->node().send(Tank_Messages::Prepare_Respawn);
    EXPECT_EQ(ID_Manager_CS::Instance->Registered_Count(), 1u);
    pressSwitch(); // one tank left: 1 -> 2 wraps to 1
    EXPECT_EQ(ID_Manager_CS::Instance->Current_ID, 1);
    EXPECT_EQ(first.hull->heard.back(), true);
    // Only the message from registration: the press after it unregistered no longer reaches this
    // tank.
    EXPECT_EQ(second.hull->heard.size(), 1u);
}

TEST_F(ID_Selection, ATankWithoutAManagerReportsItAndStaysUnselected) {
    // The pointer is static, so it is cleared by hand instead of counting on the new scene to do
    // it.
    ID_Manager_CS::Instance = nullptr;
    Tank lonely = addTank(1);
    rt.frame(1.0f / 60);
    // Without a manager the tank hears nothing at all, not even a false.
    EXPECT_TRUE(lonely.hull->heard.empty());
    EXPECT_TRUE(
        rt.log().contains(Engine::LogLevel::Error,
                          "'ID_Manager_CS' is not found in the scene; the tank 'Tank_1' cannot register."));
    lonely.id->node().send(Tank_Messages::Prepare_Respawn); // no manager: nothing happens
}

} // namespace

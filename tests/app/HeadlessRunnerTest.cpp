// The headless runner as a player or a script sees it: exit codes, the summary line and the report.

#include "Run_Game.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using RunResult = Oakrun_Test::Run_Result;

// The saved options of these runs go to a folder of the test's own, never the user's.
RunResult run(const std::string& args, const std::string& environment = "") {
    return Oakrun_Test::runGame(args, std::filesystem::temp_directory_path() / "oakrun_runner_store",
                                environment);
}

TEST(HeadlessRunner, RunsTheSampleSceneAndWritesItsReport) {
    const auto report = std::filesystem::temp_directory_path() / "oakrun_runner_report.json";
    std::filesystem::remove(report);
    const RunResult r =
        run("--headless --scene Sample --seconds 5 --seed 3 --fps 30 --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("scene Sample: 150 frames, 300 physics steps"), std::string::npos) << r.output;

    std::ifstream in(report);
    const nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["scene"], "Sample");
    EXPECT_EQ(doc["seed"], 3);
    EXPECT_EQ(doc["frames"], 150);
    EXPECT_EQ(doc["physics_steps"], 300);
    EXPECT_NEAR(doc["simulated_seconds"].get<double>(), 5.0, 1e-3);
    EXPECT_GT(doc["objects_alive"].get<int>(), 0);
    EXPECT_EQ(doc["errors"], 0);
    EXPECT_EQ(doc["warnings"], 0);

    // Where the frames' time went: a mean per frame for each phase, the parts within the whole.
    const nlohmann::json& profile = doc["profile"];
    ASSERT_TRUE(profile.is_object()) << doc.dump(2);
    EXPECT_EQ(profile["frames"], 150);
    EXPECT_EQ(profile["physics_steps"], 300);
    double parts = 0;
    for (const char* key :
         {"input_ms", "physics_ms", "contacts_ms", "step_calls_ms", "frame_calls_ms", "late_calls_ms",
          "cleanup_ms", "visibility_ms", "rendering_ms", "scene_load_ms"}) {
        ASSERT_TRUE(profile.contains(key) && profile[key].is_number()) << key;
        EXPECT_GE(profile[key].get<double>(), 0.0) << key;
        parts += profile[key].get<double>();
    }
    const double components = profile["components_ms"].get<double>();
    EXPECT_NEAR(components,
                profile["step_calls_ms"].get<double>() + profile["frame_calls_ms"].get<double>() +
                    profile["late_calls_ms"].get<double>(),
                1e-9);
    EXPECT_GT(profile["physics_ms"].get<double>(), 0.0) << "the scene has bodies to simulate";
    EXPECT_LE(parts, profile["total_ms"].get<double>() * 1.0001);
}

TEST(HeadlessRunner, ATapOnTheMenuOpensTheBattleThroughTheLoadingScene) {
    // Loading scene -> menu (first frame) -> a tap on its first button, the training battle -> a second of
    // fade -> the battle.
    const auto script = std::filesystem::temp_directory_path() / "oakrun_runner_menu.jsonl";
    std::ofstream(script) << R"({"t": 1.5, "finger": 1, "phase": "down", "x": 640, "y": 400})"
                          << "\n"
                          << R"({"t": 1.6, "finger": 1, "phase": "up", "x": 640, "y": 400})"
                          << "\n";
    const RunResult r = run("--headless --scene 00_Loading --seconds 4 --input-script " + script.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("scene 02_Training:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" 0 warnings, 0 errors"), std::string::npos) << r.output;
}

// A newcomer without a display who just starts the game sees the training battle played by a scripted drive,
// what came of it, and how to watch it in a window.
TEST(HeadlessRunner, WithoutADisplayTheGamePlaysTheTrainingBattleAndSaysWhatHappened) {
    const RunResult r = run("", "env -u DISPLAY -u WAYLAND_DISPLAY");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("playing the training battle headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("scene 02_Training: 1200 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" 0 warnings, 0 errors"), std::string::npos) << r.output;

    float distance = 0, seconds = 0, top = 0;
    const std::size_t at = r.output.find("' drove ");
    ASSERT_NE(at, std::string::npos) << r.output;
    ASSERT_EQ(
        std::sscanf(r.output.c_str() + at, "' drove %f m in %f s (top speed %f", &distance, &seconds, &top),
        3)
        << r.output;
    EXPECT_NEAR(seconds, 20.0f, 0.05f);
    EXPECT_GT(distance, 80.0f) << "sixteen seconds of driving, most of them at full speed";
    EXPECT_NEAR(top, 8.0f, 0.5f) << "the medium tank's top speed";
    EXPECT_NE(r.output.find("frames per second"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("To see it in a window: `bash tools/play.sh --scene 02_Training --input-script"),
              std::string::npos)
        << r.output;

    // A scene named on the command line is still what runs, headless.
    const RunResult named = run("--scene Sample --seconds 1", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(named.exitCode, 0) << named.output;
    EXPECT_NE(named.output.find("running 'Sample' headless instead"), std::string::npos) << named.output;
    EXPECT_EQ(named.output.find("' drove "), std::string::npos) << named.output;
}

// The tank named on the command line stands where the battle puts the player's tank.
TEST(HeadlessRunner, TheChosenTankIsThePlayersTank) {
    const auto report = std::filesystem::temp_directory_path() / "oakrun_runner_tank.json";
    for (const char* tank : {"Medium_Tank", "Light_Tank", "Heavy_Tank", "Armoured_Car"}) {
        std::filesystem::remove(report);
        const RunResult r = run(std::string("--headless --scene 02_Training --seconds 1 --tank ") + tank +
                                " --report " + report.string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(report);
        const nlohmann::json doc = nlohmann::json::parse(in);
        ASSERT_EQ(doc["tanks"].size(), 1u) << doc.dump(2);
        EXPECT_EQ(doc["tanks"][0]["name"], tank);
        EXPECT_EQ(doc["errors"], 0);
    }
}

// The firing range: the player's tank and five targets of the other side, each under its own name, all
// standing still where the range puts them (one on a slope, one behind a wall).
TEST(HeadlessRunner, TheFiringRangeHasItsTargetsInPlace) {
    const auto report = std::filesystem::temp_directory_path() / "oakrun_runner_range.json";
    std::filesystem::remove(report);
    const RunResult r = run("--headless --scene 03_Firing_Range --seconds 3 --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    const nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["errors"], 0);
    EXPECT_EQ(doc["warnings"], 0);
    const struct {
        const char* name;
        double z;
    } expected[] = {{"Medium_Tank", 0},         {"Target_100", 100},       {"Target_300", 300},
                    {"Target_300_Walled", 296}, {"Target_300_Slope", 300}, {"Target_600", 600}};
    ASSERT_EQ(doc["tanks"].size(), std::size(expected)) << doc.dump(2);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const nlohmann::json& t = doc["tanks"][i];
        EXPECT_EQ(t["name"], expected[i].name);
        EXPECT_NEAR(t["position"][2].get<double>(), expected[i].z, 0.5) << expected[i].name;
        EXPECT_LT(t["speed"].get<double>(), 0.05) << expected[i].name;
    }
}

// End to end as a player plays it: on the firing range, Space fires the gun three times at the target
// 100 m ahead; the report shows the target's hit points gone and the tank destroyed, the hits counted.
// (Two shells destroy it; the third finds a wreck or flies on.)
TEST(HeadlessRunner, OnTheFiringRangeTheGunDestroysTheNearTarget) {
    const auto script = std::filesystem::temp_directory_path() / "oakrun_runner_fire.jsonl";
    {
        std::ofstream out(script);
        for (double t : {1.0, 6.0, 11.0})
            out << R"({"t": )" << t << R"(, "key": "space", "down": true})"
                << "\n"
                << R"({"t": )" << t + 0.2 << R"(, "key": "space", "down": false})"
                << "\n";
    }
    const auto report = std::filesystem::temp_directory_path() / "oakrun_runner_fire.json";
    std::filesystem::remove(report);
    const RunResult r = run("--headless --scene 03_Firing_Range --seconds 13 --input-script " +
                            script.string() + " --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    const nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["errors"], 0);
    const nlohmann::json& player = doc["tanks"][0];
    const nlohmann::json& target = doc["tanks"][1];
    ASSERT_EQ(target["name"], "Target_100");
    EXPECT_EQ(player["shots_fired"], 3) << "the main gun; the cupola is not the player's to fire";
    EXPECT_GE(player["hits_given"].get<int>(), 2);
    EXPECT_EQ(player["hits_taken"], 0);
    EXPECT_EQ(player["destroyed"], false);
    EXPECT_EQ(target["hull_hp"].get<double>(), 0.0);
    EXPECT_EQ(target["destroyed"], true);
    EXPECT_GE(target["hits_taken"].get<int>(), 2) << "hits on the wreck no longer count";
}

TEST(HeadlessRunner, ExitCodes) {
    struct Case {
        const char* args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"--headless --scene ../x --seconds 5", 1, "'../x' is not in the scene list"},
        {"--headless --scene /etc/passwd --seconds 1", 1, "is not in the scene list"},
        {"--headless --scene No_Such_Scene --seconds 1", 1, "is not in the scene list"},
        {"--headless --scene Sample --seconds -3", 2, ""},
        {"--headless --scene Sample --fps 0", 2, ""},
        {"--headless --scene Sample --seconds nan", 2, "--seconds must be a number"},
        {"--headless --scene Sample --seconds 1 --input-script /tmp", 1, "the input script is not a file"},
        {"--headless --scene Sample --seconds 1 --input-script /dev/zero", 1,
         "the input script is not a file"},
        {"--no-such-option", 2, ""},
        {"--list-scenes", 0, "1\t01_Menu"},
        {"--headless --scene Test_Ground --seconds 1 --tank No_Such_Tank", 2,
         "is not a tank of templates/tanks"},
        {"--headless --scene Test_Ground --seconds 1 --tank ../tanks/Medium_Tank", 2, "is not a tank"},
        {"--headless --scene Test_Ground --seconds 1 --tank ../Crate", 2, "is not a tank"},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

} // namespace

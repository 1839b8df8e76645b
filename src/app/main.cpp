// oakrun: the game.
//
//   oakrun                                   the game in a window, from the loading scene
//   oakrun --scene NAME [--seconds S] [--screenshot FILE]     one scene in a window (and its last picture)
//   oakrun --headless --scene NAME --seconds S [--seed N] [--fps F] [--report FILE] [--input-script FILE]
//   oakrun --list-scenes
//   --profile (with any run) prints the mean time per frame of each frame phase at the end
//
// Where no display exists, a windowed run says so and runs headless instead: the named scene, or else the
// training battle with a short scripted drive, and tells what happened.

#include "Frame_Driver.h"
#include "Game_Classes.h"
#include "Headless_Demo.h"
#include "app/Tank_Report.h"
#include "builder/Tank_Builder.h"
#include "engine/data/Template.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Runtime.h"
#include "game/frame/General_Settings_CS.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using namespace Brackenfold;

// The mean milliseconds per frame of each phase of the runtime's frame.
nlohmann::json profileJson(const Engine::FrameProfile& p) {
    // Before any frame has run the divisor is 1, which avoids dividing by zero. Otherwise 0.5 s
    // spent over 250 frames gives 0.5 * 1000 / 250 = 2 ms.
    const double frames = p.frames > 0 ? static_cast<double>(p.frames) : 1.0;
    auto ms = [&](double seconds) { return seconds * 1000.0 / frames; };
    return {{"frames", p.frames},
            {"physics_steps", p.steps},
            {"input_ms", ms(p.input)},
            {"physics_ms", ms(p.physics)},
            {"contacts_ms", ms(p.contacts)},
            {"components_ms", ms(p.components())},
            {"step_calls_ms", ms(p.stepCalls)},
            {"frame_calls_ms", ms(p.frameCalls)},
            {"late_calls_ms", ms(p.lateCalls)},
            {"cleanup_ms", ms(p.cleanup)},
            {"visibility_ms", ms(p.visibility)},
            {"rendering_ms", ms(p.rendering)},
            {"scene_load_ms", ms(p.sceneLoad)},
            {"total_ms", ms(p.total)}};
}

// Takes its numbers from profileJson, so the printed line and the report file work out their means
// in the same way. The keys looked up here must match the ones written there.
void printProfile(const Engine::FrameProfile& p) {
    const nlohmann::json j = profileJson(p);
    fmt::print(
        "profile, mean ms per frame over {} frames: physics {:.3f}, contacts {:.3f}, components {:.3f} "
        "(step {:.3f}, frame {:.3f}, late {:.3f}), visibility {:.3f}, rendering {:.3f}, input {:.3f}, "
        "clean-up {:.3f}, scene loads {:.3f}; total {:.3f}\n",
        p.frames, j["physics_ms"].get<double>(), j["contacts_ms"].get<double>(),
        j["components_ms"].get<double>(), j["step_calls_ms"].get<double>(), j["frame_calls_ms"].get<double>(),
        j["late_calls_ms"].get<double>(), j["visibility_ms"].get<double>(), j["rendering_ms"].get<double>(),
        j["input_ms"].get<double>(), j["cleanup_ms"].get<double>(), j["scene_load_ms"].get<double>(),
        j["total_ms"].get<double>());
}

// The environment variable wins over the folder built into the program. The result is only the
// starting value of --assets, so the command line wins over both.
std::filesystem::path defaultAssetRoot() {
    if (const char* env = std::getenv("OAKRUN_ASSETS")) return env;
    return OAKRUN_DEFAULT_ASSET_DIR;
}

} // namespace

// Parses the options, prepares the runtime, then tries a window and falls back to headless frames
// if none can be had. Exit codes: 0 for success, 1 when a scene, script, screenshot or report
// fails or the scene list is empty, 2 for a bad command line. Input and the chosen tank are set
// before the first scene is loaded.
int main(int argc, char** argv) {
    CLI::App app{"Oakrun: a tank battle game"};
    bool headless = false;
    bool listScenes = false;
    bool profile = false;
    std::string sceneName;
    // The default length of a headless run; a windowed run uses this value only when --seconds was
    // given.
    double seconds = 10;
    std::uint64_t seed = 0;
    int fps = 60;
    std::string reportFile;
    std::string inputScript;
    std::string configDir;
    std::string screenshot;
    std::string tank;
    std::string assetRoot = defaultAssetRoot().string();
    app.add_flag("--headless", headless, "Run without a window: simulate as fast as the machine allows");
    app.add_flag("--list-scenes", listScenes, "Print the scene list (the build order) and exit");
    app.add_flag("--profile", profile, "At the end, print the mean time per frame of each frame phase");
    app.add_option("--scene", sceneName, "Scene to run, by its name in the scene list");
    // The option is kept so that later code can tell a given --seconds from the default, even when
    // both are 10.
    CLI::Option* secondsOption =
        app.add_option("--seconds", seconds, "Seconds to run (simulated when headless)")
            ->check(CLI::Range(0.0, 1e6));
    app.add_option("--seed", seed, "Seed of the game's random generator");
    app.add_option("--fps", fps, "Simulated frames per second")->check(CLI::Range(1, 1000));
    app.add_option("--report", reportFile, "Also write the run summary to this JSON file");
    app.add_option("--assets", assetRoot, "The game's data folder");
    app.add_option("--input-script", inputScript, "Play the timed input events of this file (JSON lines)");
    app.add_option("--screenshot", screenshot, "In a window: save the last picture as a PNG file");
    app.add_option(
        "--tank", tank,
        "The player's tank in the battles, by its template's name in templates/tanks (Medium_Tank, "
        "Light_Tank, Heavy_Tank, Armoured_Car)");
    app.add_option("--config-dir", configDir,
                   "Folder of the saved options (also OAKRUN_CONFIG_DIR; default $XDG_CONFIG_HOME/oakrun)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help or the error message. A request for help also arrives as an exception,
        // but with exit code 0, which is passed on; real parse errors all become 2.
        const int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : 2;
    }
    if (!std::isfinite(seconds)) { // the range check lets NaN through
        fmt::print(stderr, "oakrun: --seconds must be a number from 0 to 1000000\n");
        return 2;
    }

    Engine::Runtime runtime({assetRoot, seed, configDir}, &Brackenfold::Oakrun::App::Register_All_Components);
    // Has to come before the first template is loaded, which may be as early as the --tank lookup
    // below.
    Oakrun::Builder::Install(runtime.assets()); // tank templates are assembled as they are loaded

    if (listScenes) {
        const auto& list = runtime.assets().sceneList();
        // Index and name are separated by a tab. Listing needs only the assets, so it ends here
        // without loading a scene.
        for (std::size_t i = 0; i < list.size(); ++i)
            fmt::print("{}\t{}\n", i, list[i]);
        return list.empty() ? 1 : 0;
    }
    // Loads a script and makes it the runtime's input source, timed by the runtime's own clock. On
    // errors it leaves the present input in place and returns false. Used for --input-script and
    // for the demo's drive.
    auto playScript = [&](const std::string& file) {
        auto events = Engine::ScriptedInput::load(file, runtime.log());
        if (!events) {
            fmt::print(stderr, "oakrun: the input script '{}' has errors (see the log above).\n", file);
            return false;
        }
        runtime.setInput(std::make_unique<Engine::ScriptedInput>(runtime.clock(), std::move(*events)));
        return true;
    };
    if (!inputScript.empty() && !playScript(inputScript)) return 1;
    if (!tank.empty()) {
        // Only a tank's template, by its plain name: the choice cannot reach other templates.
        auto chosen = tank.find_first_of("/\\") == std::string::npos
                          ? runtime.assets().find<Engine::Template>("tanks/" + tank, "--tank")
                          : nullptr;
        // A name with a slash and a name that matches no template both arrive here as null and
        // share the message. Medium_Tank, for example, is looked up as tanks/Medium_Tank.
        if (!chosen) {
            fmt::print(stderr, "oakrun: --tank '{}' is not a tank of templates/tanks (see the log above).\n",
                       tank);
            return 2;
        }
        // A static member, so it is set here once, before either path below loads a scene.
        Oakrun::General_Settings_CS::Selected_Tank_Prefab = std::move(chosen);
    }
    bool demo = false; // the no-display fallback with nothing named: the training battle, driven
    if (!headless) {
        const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        // Asking for a screenshot tries a window even when neither display variable is set; if
        // none opens, the run still falls back to headless.
        if (display || !screenshot.empty()) {
            const auto& list = runtime.assets().sceneList();
            const std::string first = !sceneName.empty() ? sceneName
                                      : list.empty()     ? std::string()
                                                         : list.front();
            // The scene is loaded before the window is tried, so a wrong name ends the program
            // here instead of starting the fallback.
            if (!runtime.loadScene(first)) {
                fmt::print(stderr, "oakrun: scene '{}' was not loaded (see the log above).\n", first);
                return 1;
            }
            Oakrun::App::Window_Run run;
            // Zero means no time limit. Without this test the default of 10 seconds would close an
            // ordinary game.
            run.seconds = secondsOption->count() ? seconds : 0;
            run.screenshot = screenshot;
            // Otherwise the window's devices would replace the script installed above.
            run.keepInput = !inputScript.empty();
            const int rc = Oakrun::App::Run_Windowed(runtime, run);
            // Any other code, including 1 for a screenshot that was not saved, ends the program.
            // No_Window means that no frame ran, so control goes on to the headless run.
            if (rc != Oakrun::App::No_Window) {
                if (profile) printProfile(runtime.profile());
                return rc;
            }
        }
        headless = true;
        // The first scene of the list was never copied into sceneName, so an empty name still
        // means that the user named none, even after a window was tried.
        if (sceneName.empty()) {
            demo = true;
            sceneName = Oakrun::App::Headless_Demo::Scene_Name;
            // A --seconds from the command line keeps its value; otherwise the demo's 20 seconds
            // replace the general default of 10.
            if (!secondsOption->count()) seconds = Oakrun::App::Headless_Demo::Seconds;
            // A script from the command line was installed earlier and stays; the demo's own is
            // loaded only when none was given.
            if (inputScript.empty() &&
                !playScript(Oakrun::App::Headless_Demo::Script(runtime.assets().root()).string()))
                return 1;
            // Notices go to stderr, which keeps stdout for the run's results.
            fmt::print(stderr,
                       "oakrun: no display here; playing the training battle headless, with a scripted "
                       "drive.\n");
        } else {
            fmt::print(stderr, "oakrun: no display here; running '{}' headless instead.\n", sceneName);
        }
    }
    // Only an explicit --headless can arrive here without a name, because the fallback above has
    // filled one in.
    if (sceneName.empty()) {
        fmt::print(stderr, "oakrun: --headless needs --scene NAME\n{}", app.help());
        return 2;
    }
    // After a failed window attempt this loads a scene again, by the name settled above, so the
    // headless run does not depend on what the attempt loaded.
    if (!runtime.loadScene(sceneName)) {
        fmt::print(stderr,
                   "oakrun: scene '{}' was not loaded (see the log above); `oakrun --list-scenes` lists "
                   "the scenes.\n",
                   sceneName);
        return 1;
    }

    const float dt = 1.0f / static_cast<float>(fps);
    // Adding 0.5 before the cut rounds to the nearest frame: at 60 fps, 0.01 s gives 0.6 + 0.5 =
    // 1.1, so 1 frame, while 0.005 s gives 0.8, so none. The largest allowed values make 1e9
    // frames, which fits easily.
    const auto frames = static_cast<std::int64_t>(seconds * fps + 0.5);
    Oakrun::App::Drive_Tracker tracker;
    const double realSeconds = Oakrun::App::Run_Headless(runtime, frames, dt, [&] {
        // Runs after each frame. The scene pointer is tested each time because the runtime may
        // hold no scene; without the demo nothing is sampled.
        if (demo && runtime.scene()) tracker.sample(*runtime.scene());
    });

    const Engine::Clock& clock = runtime.clock();
    // Read from the runtime after the run, not from sceneName, so the line describes the scene
    // that is there at the end. With no scene the name is empty and the object count 0.
    const std::string scene = runtime.scene() ? runtime.scene()->name() : std::string();
    const std::size_t objects = runtime.scene() ? runtime.scene()->nodeCount() : 0;
    // Frames and time come from the clock, not from the number asked for, since the run stops
    // early when the game asks to quit.
    fmt::print("scene {}: {} frames, {} physics steps, {:.3f} s simulated, {} objects alive, {} warnings, {} "
               "errors\n",
               scene, clock.frameCount(), clock.stepCount(), clock.unscaledTime(), objects,
               runtime.log().warningCount(), runtime.log().errorCount());
    if (demo) {
        fmt::print("{}", tracker.summary(clock.unscaledTime(), realSeconds, clock.frameCount()));
        fmt::print(
            "To see it in a window: `bash tools/play.sh --scene {} --input-script "
            "assets/input/training_demo.jsonl` where there is a display (or under `xvfb-run -a`, adding "
            "`--seconds 20 --screenshot shot.png`).\n",
            Oakrun::App::Headless_Demo::Scene_Name);
    }
    if (profile) printProfile(runtime.profile());

    // Only a headless run gets this far; a run that had its window has already returned.
    if (!reportFile.empty()) {
        nlohmann::json report = {
            {"scene", scene},
            {"seed", seed},
            {"frames", clock.frameCount()},
            {"physics_steps", clock.stepCount()},
            {"simulated_seconds", clock.unscaledTime()},
            {"scaled_seconds", clock.time()},
            {"objects_alive", objects},
            {"warnings", runtime.log().warningCount()},
            {"errors", runtime.log().errorCount()},
        };
        // Every tank (every ID_Settings_CS): where its hull is and how it moves, its shots, and, with a
        // damage centre, its hit points and hits.
        report["tanks"] = nlohmann::json::array();
        // Without a scene, "tanks" stays an empty array, so the key is present either way.
        if (runtime.scene())
            for (const Oakrun::App::Tank_State& t : Oakrun::App::Tank_States(*runtime.scene())) {
                auto v3 = [](const Engine::Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); };
                nlohmann::json tank = {{"name", t.name},
                                       {"position", v3(t.position)},
                                       {"euler_angles", v3(t.eulerAngles)},
                                       {"velocity", v3(t.velocity)},
                                       {"speed", t.speed},
                                       {"shots_fired", t.shotsFired}};
                // A tank without a damage centre lacks these keys altogether, so a reader of the
                // report must test for them and not expect zeros.
                if (t.damage) {
                    tank["hull_hp"] = t.damage->hullHp;
                    tank["turret_hp"] = t.damage->turretHp;
                    tank["left_track_hp"] = t.damage->leftTrackHp;
                    tank["right_track_hp"] = t.damage->rightTrackHp;
                    tank["destroyed"] = t.damage->destroyed;
                    tank["hits_given"] = t.damage->hitsGiven;
                    tank["hits_taken"] = t.damage->hitsTaken;
                }
                report["tanks"].push_back(std::move(tank));
            }
        // Where the frames' time went (wall-clock, so it differs from run to run).
        report["profile"] = profileJson(runtime.profile());
        std::ofstream out(reportFile);
        out << report.dump(2) << "\n";
        // A file that could not be opened leaves the stream failed through the writes, so testing
        // here covers that case as well. The exit code is then 1 although the run itself finished.
        if (!out) {
            fmt::print(stderr, "oakrun: the report could not be written to '{}'.\n", reportFile);
            return 1;
        }
    }
    return 0;
}

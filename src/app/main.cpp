// oakrun: the game. This build runs the headless battle runner.
//
//   oakrun --headless --scene NAME --seconds S [--seed N] [--fps F] [--report FILE] [--input-script FILE]
//   oakrun --list-scenes

#include "engine/input/ScriptedInput.h"
#include "engine/scene/Runtime.h"
#include "game/frame/Register_Game_Components.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using namespace Brackenfold;

std::filesystem::path defaultAssetRoot() {
    if (const char* env = std::getenv("OAKRUN_ASSETS")) return env;
    return OAKRUN_DEFAULT_ASSET_DIR;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Oakrun: a tank battle game"};
    bool headless = false;
    bool listScenes = false;
    std::string sceneName;
    double seconds = 10;
    std::uint64_t seed = 0;
    int fps = 60;
    std::string reportFile;
    std::string inputScript;
    std::string configDir;
    std::string assetRoot = defaultAssetRoot().string();
    app.add_flag("--headless", headless, "Run without a window: simulate as fast as the machine allows");
    app.add_flag("--list-scenes", listScenes, "Print the scene list (the build order) and exit");
    app.add_option("--scene", sceneName, "Scene to run, by its name in the scene list");
    app.add_option("--seconds", seconds, "Simulated seconds to run")->check(CLI::Range(0.0, 1e6));
    app.add_option("--seed", seed, "Seed of the game's random generator");
    app.add_option("--fps", fps, "Simulated frames per second")->check(CLI::Range(1, 1000));
    app.add_option("--report", reportFile, "Also write the run summary to this JSON file");
    app.add_option("--assets", assetRoot, "The game's data folder");
    app.add_option("--input-script", inputScript, "Play the timed input events of this file (JSON lines)");
    app.add_option("--config-dir", configDir,
                   "Folder of the saved options (also OAKRUN_CONFIG_DIR; default $XDG_CONFIG_HOME/oakrun)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : 2;
    }

    Engine::Runtime runtime({assetRoot, seed, configDir}, &Oakrun::Register_Game_Components);

    if (listScenes) {
        const auto& list = runtime.assets().sceneList();
        for (std::size_t i = 0; i < list.size(); ++i)
            fmt::print("{}\t{}\n", i, list[i]);
        return list.empty() ? 1 : 0;
    }
    if (!headless || sceneName.empty()) {
        fmt::print(stderr, "This build runs headless only: oakrun --headless --scene NAME --seconds S\n{}",
                   app.help());
        return 2;
    }
    if (!inputScript.empty()) {
        auto events = Engine::ScriptedInput::load(inputScript, runtime.log());
        if (!events) {
            fmt::print(stderr, "oakrun: the input script '{}' has errors (see the log above).\n",
                       inputScript);
            return 1;
        }
        runtime.setInput(std::make_unique<Engine::ScriptedInput>(runtime, std::move(*events)));
    }
    if (!runtime.loadScene(sceneName)) {
        fmt::print(stderr,
                   "oakrun: scene '{}' was not loaded (see the log above); `oakrun --list-scenes` lists "
                   "the scenes.\n",
                   sceneName);
        return 1;
    }

    const float dt = 1.0f / static_cast<float>(fps);
    const auto frames = static_cast<std::int64_t>(seconds * fps + 0.5);
    for (std::int64_t i = 0; i < frames && !runtime.quitRequested(); ++i)
        runtime.frame(dt);
    runtime.notifyAppQuitting();

    const Engine::Clock& clock = runtime.clock();
    const std::string scene = runtime.scene() ? runtime.scene()->name() : std::string();
    const std::size_t objects = runtime.scene() ? runtime.scene()->nodeCount() : 0;
    fmt::print("scene {}: {} frames, {} physics steps, {:.3f} s simulated, {} objects alive, {} warnings, {} "
               "errors\n",
               scene, clock.frameCount(), clock.stepCount(), clock.unscaledTime(), objects,
               runtime.log().warningCount(), runtime.log().errorCount());

    if (!reportFile.empty()) {
        const nlohmann::json report = {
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
        std::ofstream out(reportFile);
        out << report.dump(2) << "\n";
        if (!out) {
            fmt::print(stderr, "oakrun: the report could not be written to '{}'.\n", reportFile);
            return 1;
        }
    }
    return 0;
}

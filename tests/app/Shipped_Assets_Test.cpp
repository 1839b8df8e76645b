// The data the game ships with loads cleanly with the game's classes: every listed scene (a frame of each)
// and every template.

#include "../engine/data/DataTestSupport.h"
#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace DataTest;

// The shipped data must load cleanly with the game's classes: a typo in a field or an id shows here.
TEST(DataShippedAssets, EveryListedSceneAndEveryTemplateLoadsWithoutMessages) {
    Runtime rt({OAKRUN_TEST_ASSET_DIR, 1},
               [](ComponentRegistry& r) { Brackenfold::Oakrun::App::Register_All_Components(r); });
    Brackenfold::Oakrun::Builder::Install(rt.assets()); // tank templates are assembled as they load
    rt.log().setCapture(true);
    rt.log().setPrinting(false);
    ASSERT_FALSE(rt.assets().sceneList().empty()) << dumpLog(rt.log());
    for (const std::string& name : rt.assets().sceneList()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(rt.loadScene(name));
        rt.frame(0.02f);
    }
    const std::filesystem::path templates = std::filesystem::path(OAKRUN_TEST_ASSET_DIR) / "templates";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(templates)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name =
            std::filesystem::relative(entry.path(), templates).replace_extension().generic_string();
        SCOPED_TRACE(name);
        EXPECT_NE(rt.assets().find<Template>(name), nullptr);
    }
    EXPECT_EQ(countLines(rt.log(), LogLevel::Warning), 0) << dumpLog(rt.log());
    EXPECT_EQ(countLines(rt.log(), LogLevel::Error), 0) << dumpLog(rt.log());
}

} // namespace

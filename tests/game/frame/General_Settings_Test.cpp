/*
 * Checks the settings that live in static members for the whole process: their defaults, the field
 * order of the option record, their survival across a scene change, and the release of the aiming
 * buttons. Because no runtime or scene owns this state, the tests here share it. A test that
 * changes it therefore puts the defaults back before it ends, or the check of the defaults could
 * fail depending on the order of the tests.
 */
#include "engine/runtime/Runtime.h"
#include "game/frame/General_Settings_CS.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using Oakrun::General_Settings_CS;

TEST(General_Settings, AFreshProcessStartsWithTheDefaultOptions) {
    const Oakrun::Option_Data& o = *General_Settings_CS::Current_Option_Data;
    EXPECT_EQ(o.Rendering_Index, 2);
    EXPECT_EQ(o.Target_FPS_Index, 0);
    EXPECT_TRUE(o.Enable_Sound);
    EXPECT_TRUE(o.Enable_FPS);
    EXPECT_EQ(o.Spawner_Point_Index, 0);
    EXPECT_TRUE(o.Spawner_Point_Forward);
    EXPECT_TRUE(General_Settings_CS::Use_Japanese);
    EXPECT_EQ(General_Settings_CS::Main_Tex_Name, "_BaseMap");
    EXPECT_EQ(General_Settings_CS::Selected_Tank_Index, 0);
    EXPECT_EQ(General_Settings_CS::Selected_Tank_Prefab, nullptr);
    EXPECT_TRUE(General_Settings_CS::Current_Scene_Name.empty());
}

TEST(General_Settings, OptionRecordFieldsAreDeclaredInOrderForSaving) {
    const Engine::FieldType& type = Engine::fieldTypeOf<Oakrun::Option_Data>();
    ASSERT_EQ(type.kind, Engine::FieldKind::Record);
    std::vector<std::string> names;
    for (const auto& f : type.record()->fields)
        names.push_back(f.name);
    // The whole list is compared, so adding, renaming or moving a field of the record fails here.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Rendering_Index", "Target_FPS_Index", "Enable_Sound", "Enable_FPS",
                                        "Spawner_Point_Index", "Spawner_Point_Forward"}));
}

TEST(General_Settings, SettingsAndRequestsOutliveSceneLoads) {
    Engine::Runtime rt({OAKRUN_TEST_ASSET_DIR});
    rt.log().setPrinting(false);
    ASSERT_TRUE(rt.loadScene("Sample"));
    // Holds the same record, not a copy, so the comparison after the scene change shows whether
    // the pointer was replaced.
    auto record = General_Settings_CS::Current_Option_Data;
    record->Rendering_Index = 4;
    General_Settings_CS::IsGunCameraButtonPressing = true;
    General_Settings_CS::Selected_Tank_Index = 3;
    ASSERT_TRUE(rt.requestScene(1));
    // The new scene is looked for only after a frame has run on the request.
    rt.frame(1.0f / 60);
    EXPECT_EQ(rt.scene()->name(), "01_Menu");
    EXPECT_EQ(General_Settings_CS::Current_Option_Data, record) << "no copy is made of the live record";
    EXPECT_EQ(General_Settings_CS::Current_Option_Data->Rendering_Index, 4);
    EXPECT_TRUE(General_Settings_CS::IsGunCameraButtonPressing);
    EXPECT_EQ(General_Settings_CS::Selected_Tank_Index, 3);

    // Leave the process-wide state as a fresh start has it, for the other tests.
    General_Settings_CS::Current_Option_Data = std::make_shared<Oakrun::Option_Data>();
    General_Settings_CS::IsGunCameraButtonPressing = false;
    General_Settings_CS::Selected_Tank_Index = 0;
}

TEST(General_Settings, ReleasingTheAimingButtonsClearsOnlyTheFourHoldFlags) {
    General_Settings_CS::IsTurretLeftButtonPressing = true;
    General_Settings_CS::IsCannonDownButtonPressing = true;
    // Fire is not one of the hold flags, so it must survive the release and is cleared by hand at
    // the end.
    General_Settings_CS::IsFireButtonPressing = true;
    General_Settings_CS::Release_Aiming_Buttons();
    EXPECT_FALSE(General_Settings_CS::IsTurretLeftButtonPressing);
    EXPECT_FALSE(General_Settings_CS::IsCannonDownButtonPressing);
    EXPECT_TRUE(General_Settings_CS::IsFireButtonPressing);
    General_Settings_CS::IsFireButtonPressing = false;
}

} // namespace

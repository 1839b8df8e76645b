// A turret recipe that cannot be built is reported with the file, the object and the field, and the rest of
// the tank is built without it.

#include "Vehicle_World.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Turret_Recipe_Errors = Vehicle_World;

// A box hull with one turret child carrying `recipe` (the fields of its Turret_Recipe_CS), and a second
// object "Other" that is not a turret.
std::string tankWithTurret(const std::string& recipe) {
    // The recipe is pasted in as it stands, so it must be a complete JSON object with its own
    // braces; the tail closes what the text before it opened. "Other" carries an id so that a
    // recipe can name it as its carrier.
    return R"({"objects": [{"name": "Tank",
      "components": [{"class": "ID_Settings_CS", "fields": {"Tank_ID": 1}}],
      "children": [{"name": "MainBody", "position": [0, 0.7, 0],
        "components": [
          {"class": "Hull_Recipe_CS", "fields": {"Size": [2, 1, 5]}},
          {"class": "MainBody_Setting_CS", "fields": {"Body_Mass": 2000}}],
        "children": [
          {"name": "Other", "id": "other"},
          {"name": "Turret", "components": [{"class": "Turret_Recipe_CS", "fields": )" +
           recipe + "}]}]}]}]}";
}

TEST_F(Turret_Recipe_Errors, EachIsNamedAndTheTurretIsLeftOut) {
    struct Case {
        const char* what;
        const char* recipe;
        const char* field;
        const char* says;
    };
    // The first case sits right on the limit: 1.2 + 0.8 equals the Length of 2, and equal is
    // already too long. In the second, an inset of 0.6 exceeds half the Width, 0.5. In the third,
    // the id exists but belongs to an object without a turret recipe.
    const Case cases[] = {
        {"chamfers as long as the turret",
         R"({"Shape": {"Length": 2, "Front_Chamfer": 1.2, "Rear_Chamfer": 0.8}})",
         "Turret_Recipe_CS.Shape.Front_Chamfer", "must be less than the Length"},
        {"a roof inset wider than the turret", R"({"Shape": {"Width": 1, "Top_Inset": 0.6}})",
         "Turret_Recipe_CS.Shape.Top_Inset", "must be less than half the Width"},
        {"a carrier that is not a turret", R"({"Carrier": "other"})", "Turret_Recipe_CS.Carrier",
         "is not a turret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the lines of an earlier case would still be there to be searched.
        rt.log().clearLines();
        const std::string text = tankWithTurret(c.recipe);
        Engine::Template tmpl("Broken_Turret.json");
        // Loading has to succeed, because the recipes are well-formed JSON and only their values
        // are wrong; the refusal is expected from the assembly that follows.
        ASSERT_TRUE(
            Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), text, "Broken_Turret.json"));
        // The tank still counts as assembled, so a refused turret does not take the whole vehicle
        // with it.
        ASSERT_EQ(Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Broken_Turret.json"), 1);
        bool named = false;
        // One single error line must hold all the parts; pieces spread over several lines do not
        // count. Other lines in the log do no harm.
        for (const Engine::LogLine& line : rt.log().lines())
            named |= line.level == Engine::LogLevel::Error && line.text.starts_with("Broken_Turret.json") &&
                     line.text.find("Tank/MainBody/Turret") != std::string::npos &&
                     line.text.find(c.field) != std::string::npos &&
                     line.text.find(c.says) != std::string::npos &&
                     line.text.find("the turret is not built") != std::string::npos;
        EXPECT_TRUE(named) << "no error naming the file, the object and " << c.field;
        // The turret's own object comes from the file and stays; only the pieces the builder would
        // have added below it are absent.
        Engine::Node* turret = tmpl.root()->findChild("MainBody/Turret");
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(turret->findChild("Turret_Base"), nullptr) << "nothing of the turret is built";
        EXPECT_NE(tmpl.root()->findChild("MainBody")->get<Engine::Body>(), nullptr) << "the hull is";
    }
}

} // namespace

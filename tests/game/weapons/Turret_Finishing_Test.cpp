// A turret stored as side-by-side pieces becomes the chain the drives need when its tank is created, and a
// secondary turret is mounted on its carrier's turret base before its first frame.

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "game/frame/Register_Game_Components.h"
#include "game/weapons/Barrel_Base_CS.h"
#include "game/weapons/Cannon_Base_CS.h"
#include "game/weapons/Turret_Base_CS.h"
#include "game/weapons/Turret_Finishing_CS.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

// The tests look these texts up in the captured log. If the component's wording changes and these
// don't, the checks that expect a message fail, but the checks that expect none keep passing
// without testing anything.
constexpr const char* kChainError = "'Turret_Finishing_CS' could not change the hierarchy of the turret.";
constexpr const char* kNamesWarning =
    "Make sure the names of 'Turret_Base', 'Cannon_Base' and 'Barrel_Base'.";
constexpr const char* kNoParent = "'Parent_Transform' for the child Turret is not assigned.";

// Each test writes a tank as JSON with piece, container and tank, and create loads it and copies
// it into the scene. Checks made straight after create see what the copy itself did; checks after
// rt.frame see what waited for the first frame.
class Turret_Finishing : public ::testing::Test {
protected:
    // Capture keeps the lines that logged searches, and printing is off because some tests provoke
    // errors on purpose.
    Turret_Finishing() : rt({OAKRUN_TEST_ASSET_DIR}, &Register_Game_Components) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        scene = &rt.newScene("Finishing");
    }

    // A copy of the tank written in `text`, created in the scene as a tank is.
    Engine::Node& create(const std::string& text) {
        // Held in a member so the template outlives this call; the next create replaces it.
        tmpl = std::make_unique<Engine::Template>("finishing.json");
        EXPECT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl->container(), text, "finishing.json"));
        // The copy stands at height 1, so world heights are 1 above those in the text, while z
        // stays as written.
        return scene->copy(*tmpl->root(), {0, 1, 0}, Engine::Quat::identity());
    }

    // The position is relative to the container. The recipe is a whole JSON component object; left
    // empty, it gives an empty component list.
    static std::string piece(const char* name, float z, const char* recipe = "") {
        std::string s = R"({ "name": ")";
        s += name;
        s += R"(", "position": [0, 0.3, )";
        s += std::to_string(z);
        s += R"(], "components": [)";
        s += recipe;
        s += "] }";
        return s;
    }
    // The name doubles as the id, which is what another container's Parent_Transform refers to, so
    // containers in one tank need different names. The finishing text goes inside the braces of
    // the fields object, and an empty one leaves the fields unset.
    static std::string container(const std::string& name, const std::string& finishing,
                                 const std::string& pieces) {
        std::string s = R"({ "name": ")";
        s += name;
        s += R"(", "id": ")";
        s += name;
        s += R"(", "position": [0, 0.7, 0.2], "components": [ { "class": "Turret_Finishing_CS", "fields": {)";
        s += finishing;
        s += R"(} } ], "children": [)";
        s += pieces;
        s += "] }";
        return s;
    }
    // The turrets are comma-joined containers that become children of MainBody, which is why the
    // tests look for them at "MainBody/<name>" from the root that create returns.
    static std::string tank(const std::string& turrets) {
        std::string s =
            R"({ "objects": [ { "name": "Tank", "children": [ { "name": "MainBody", "children": [)";
        s += turrets;
        s += "] } ] } ] }";
        return s;
    }

    bool logged(Engine::LogLevel level, const char* text) { return rt.log().contains(level, text); }

    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
    std::unique_ptr<Engine::Template> tmpl;
};

Engine::Node* parentOf(const Engine::Node& n) {
    return n.parent();
}

// The object carries a component of this class whose removal has not been asked for.
template <class T> bool carries(const Engine::Node& n) {
    // A component can still be found on its object while its removal is pending, so a null check
    // alone would not tell that it is on its way out.
    const T* c = n.get<T>();
    return c && !c->isDestroyed() && !c->isDestroyPending();
}

TEST_F(Turret_Finishing, ASingleBarrelBecomesAChainWithWorldPlacementsKept) {
    const std::string pieces = piece("Turret_Base", 0, R"({ "class": "Turret_Base_CS" })") + "," +
                               piece("Cannon_Base", 0.8f, R"({ "class": "Cannon_Base_CS" })") + "," +
                               piece("Barrel_Base", 1.5f, R"({ "class": "Barrel_Base_CS" })");
    Engine::Node& root = create(tank(container("Turret", "", pieces)));
    Engine::Node* turret = root.findChild("MainBody/Turret");
    ASSERT_NE(turret, nullptr);
    Engine::Node* base = turret->findChild("Turret_Base");
    ASSERT_NE(base, nullptr);
    Engine::Node* cannon = base->findChild("Cannon_Base");
    ASSERT_NE(cannon, nullptr);
    Engine::Node* barrel = cannon->findChild("Barrel_Base");
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(turret->transform().childCount(), 1u);
    EXPECT_NEAR(barrel->transform().position().z, 0.2f + 1.5f, 1e-5f) << "the world placement is kept";
    // The cannon base is at z 0.2 + 0.8 = 1.0 and the barrel at 1.7, so its local z must become
    // 0.7. Had the old local 1.5 been carried over, the barrel would stand at 2.5.
    EXPECT_NEAR(barrel->transform().localPosition().z, 1.5f - 0.8f, 1e-5f);
    EXPECT_FALSE(carries<Turret_Finishing_CS>(*turret)) << "removed at once";
    EXPECT_FALSE(logged(Engine::LogLevel::Error, kChainError));

    // The recipes go before the first frame.
    ASSERT_NE(base->get<Turret_Base_CS>(), nullptr);
    rt.frame(1.0f / 60);
    // Plain get is used here instead of carries: after the frame the recipes must be gone, not
    // merely marked for removal.
    EXPECT_EQ(base->get<Turret_Base_CS>(), nullptr);
    EXPECT_EQ(cannon->get<Cannon_Base_CS>(), nullptr);
    EXPECT_EQ(barrel->get<Barrel_Base_CS>(), nullptr);
}

TEST_F(Turret_Finishing, EveryBarrelOfAMultipleCannonGoesUnderTheCannonBase) {
    // One barrel comes before the cannon base and two come after it, so the result must not depend
    // on the order of the pieces.
    std::string pieces =
        piece("Turret_Base", 0) + "," + piece("Barrel_Base", 1.5f) + "," + piece("Cannon_Base", 0.8f);
    for (int i = 0; i < 2; ++i) {
        pieces += ",";
        pieces += piece("Barrel_Base", 1.5f);
    }
    Engine::Node& root = create(tank(container("Turret", R"("Multiple_barrels_Flag": true)", pieces)));
    Engine::Node* turret = root.findChild("MainBody/Turret");
    ASSERT_NE(turret, nullptr);
    Engine::Node* cannon = turret->findChild("Turret_Base/Cannon_Base");
    ASSERT_NE(cannon, nullptr);
    int barrels = 0;
    // The barrels share one name and a path lookup returns a single object, so they are counted
    // among the children.
    for (const Engine::Transform* child : cannon->transform().children())
        barrels += child->node().name() == "Barrel_Base";
    EXPECT_EQ(barrels, 3);
    EXPECT_EQ(turret->transform().childCount(), 1u) << "only the turret base is left on the container";
}

// What is wrong with the pieces, and what the container must still hold afterwards.
struct Broken_Case {
    const char* what;
    bool multiple;
    // Placed in this order at z 0, 0.8 and 1.5.
    const char* names[3];
};

// In the first case the turret base and cannon base could still be joined, yet all three pieces
// must stay on the container: a chain is built whole or not at all.
TEST_F(Turret_Finishing, MissingPiecesAreLoggedAndLeftWhereTheyWere) {
    const Broken_Case cases[] = {
        {"a single barrel without its barrel", false, {"Turret_Base", "Cannon_Base", "Barrel"}},
        {"a single barrel without its cannon base", false, {"Turret_Base", "Cannon", "Barrel_Base"}},
        {"a twin cannon without its cannon base", true, {"Turret_Base", "Barrel_Base", "Barrel_Base"}},
    };
    for (const Broken_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, messages from an earlier case would satisfy the checks of the next.
        rt.log().clearLines();
        const std::string pieces =
            piece(c.names[0], 0) + "," + piece(c.names[1], 0.8f) + "," + piece(c.names[2], 1.5f);
        Engine::Node& root =
            create(tank(container("Turret", c.multiple ? R"("Multiple_barrels_Flag": true)" : "", pieces)));
        Engine::Node* turret = root.findChild("MainBody/Turret");
        ASSERT_NE(turret, nullptr);
        EXPECT_TRUE(logged(Engine::LogLevel::Error, kChainError));
        EXPECT_TRUE(logged(Engine::LogLevel::Warning, kNamesWarning));
        ASSERT_EQ(turret->transform().childCount(), 3u) << "every piece stays on the container";
        for (const Engine::Transform* child : turret->transform().children())
            EXPECT_EQ(parentOf(child->node()), turret);
        // The component goes even when it could not build the chain.
        EXPECT_FALSE(carries<Turret_Finishing_CS>(*turret));
        scene->destroyNow(root);
    }
}

// A child turret is finished in two stages: its own chain during the copy, then the move onto the
// carrier in the first frame, when the carrier's turret base is already in place.
TEST_F(Turret_Finishing, AChildTurretMountsOnItsCarriersTurretBaseBeforeItsFirstFrame) {
    const std::string main = container("Turret", "",
                                       piece("Turret_Base", 0) + "," + piece("Cannon_Base", 0.8f) + "," +
                                           piece("Barrel_Base", 1.5f));
    // Parent_Transform names the carrier's container by its id in the file.
    std::string cupola = container("Cupola", R"("Child_Flag": true, "Parent_Transform": "Turret")",
                                   piece("Turret_Base", 0) + "," + piece("Cannon_Base", 0.2f) + "," +
                                       piece("Barrel_Base", 0.5f));
    Engine::Node& root = create(tank(main + "," + cupola));
    Engine::Node* child = root.findChild("MainBody/Cupola");
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(carries<Turret_Finishing_CS>(*child)) << "kept until the first frame";
    ASSERT_NE(child->findChild("Turret_Base/Cannon_Base/Barrel_Base"), nullptr) << "its own chain is built";
    const Engine::Vec3 before = child->transform().position();
    rt.frame(1.0f / 60);
    Engine::Node* mounted = root.findChild("MainBody/Turret/Turret_Base/Cupola");
    // Comparing pointers shows that the same object was moved, with its chain, and not replaced by
    // another.
    ASSERT_EQ(mounted, child);
    // The cupola stays at height 1.7 while its new parent is at 2.0, so its local height becomes
    // -0.3; keeping the local 0.7 would lift it to 2.7.
    EXPECT_NEAR(Engine::distance(child->transform().position(), before), 0, 1e-5f);
    EXPECT_FALSE(carries<Turret_Finishing_CS>(*child));
    EXPECT_FALSE(logged(Engine::LogLevel::Error, kNoParent));
}

// Child_Flag is set but Parent_Transform is not, so there is nothing to mount on.
TEST_F(Turret_Finishing, AChildTurretWithoutItsCarrierIsLoggedAndStays) {
    const std::string cupola = container("Cupola", R"("Child_Flag": true)",
                                         piece("Turret_Base", 0) + "," + piece("Cannon_Base", 0.2f) + "," +
                                             piece("Barrel_Base", 0.5f));
    Engine::Node& root = create(tank(cupola));
    // Mounting waits for the first frame, so one must run before the outcome can be checked.
    rt.frame(1.0f / 60);
    Engine::Node* child = root.findChild("MainBody/Cupola");
    ASSERT_NE(child, nullptr) << "it stays where the template put it";
    EXPECT_TRUE(logged(Engine::LogLevel::Error, kNoParent));
    EXPECT_FALSE(carries<Turret_Finishing_CS>(*child));
}

} // namespace

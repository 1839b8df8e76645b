// Placing templates: a chain of templates that place each other is placed whole, and one that would come
// back to itself (directly or through others) is refused with the chain named, placing nothing, instead of
// copying without end.

#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/Template.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Place_Template_CS.h"
#include "game/frame/Register_Game_Components.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

class Place_Template : public ::testing::Test {
protected:
    Place_Template() : rt({OAKRUN_TEST_ASSET_DIR}, &Register_Game_Components) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        scene = &rt.newScene("Places");
    }

    // A template whose one object is called `name`; it places `next` when set.
    std::shared_ptr<Engine::Template> make(const std::string& name) {
        auto t = std::make_shared<Engine::Template>(name);
        t->container().createNode(name + "_Root");
        rt.assets().add<Engine::Template>(name, t);
        return t;
    }
    // `from` places `next` from a child of its object (the placing object goes once it has placed).
    static void places(Engine::Template& from, const std::shared_ptr<Engine::Template>& next) {
        from.container().createNode("Placer", from.root()).add<Place_Template_CS>()->Template = next;
    }
    // Copies into the scene an object "Here" that places `t` (its creation call runs as it is copied).
    void place(const std::shared_ptr<Engine::Template>& t) {
        Engine::Template here("Here");
        here.container().createNode("Here").add<Place_Template_CS>()->Template = t;
        scene->copy(*here.root());
        rt.frame(1.0f / 60.0f);
    }
    int count(const std::string& name) {
        int n = 0;
        for (const Engine::Transform* r : scene->roots())
            if (r->node().name() == name && !r->node().isDestroyed()) ++n;
        return n;
    }

    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
};

TEST_F(Place_Template, AChainIsPlacedWhole) {
    auto a = make("A"), b = make("B");
    places(*a, b);
    place(a);
    EXPECT_EQ(count("A_Root"), 1);
    EXPECT_EQ(count("B_Root"), 1);
    EXPECT_EQ(rt.log().errorCount(), 0);
}

TEST_F(Place_Template, ATemplateThatWouldPlaceItselfIsRefusedWithItsChain) {
    struct Case {
        const char* what;
        const char* error;
    };
    for (const Case c :
         {Case{"itself", "'Here' does not place template 'S' -> 'S': it would place itself without end."},
          Case{"through another", "'Here' does not place template 'P' -> 'Q' -> 'P': it would place "
                                  "itself without end."}}) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<Engine::Template> first;
        if (std::string(c.what) == "itself") {
            first = make("S");
            places(*first, first);
        } else {
            first = make("P");
            auto q = make("Q");
            places(*first, q);
            places(*q, first);
        }
        place(first);
        EXPECT_TRUE(rt.log().contains(Engine::LogLevel::Error, c.error));
        EXPECT_EQ(count(first->root()->name()), 0) << "nothing placed";
        EXPECT_EQ(count("Here"), 0) << "the placing object goes all the same";
    }
}

} // namespace

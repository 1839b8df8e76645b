// Look-ups of objects and components: tree order (own object first, then the children depth-first in
// sibling order), base classes finding subclasses, and inactive objects only when asked.

#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Brackenfold::Engine {
namespace {

// Carries the label that lets tests name the component they expect instead of comparing pointers.
class Gear_CS : public Component {
    OAKRUN_COMPONENT(Gear_CS, Component)
public:
    std::string label;
};
// Gun and radio are siblings under the same base: a search for Gear_CS finds both, a search for
// Gun_CS passes over radios.
class Gun_CS : public Gear_CS {
    OAKRUN_COMPONENT(Gun_CS, Gear_CS)
};
class Radio_CS : public Gear_CS {
    OAKRUN_COMPONENT(Radio_CS, Gear_CS)
};

// A failed look-up gives a null pointer, which becomes "none" so that it can stand in the same
// table column as the labels.
template <class T> std::string labelOf(const T* c) {
    return c ? c->label : "none";
}
// Keeps the order of the list, since order is what most callers check. The entries must not be
// null.
template <class T> std::vector<std::string> labelsOf(const std::vector<T*>& all) {
    std::vector<std::string> out;
    for (const T* c : all)
        out.push_back(c->label);
    return out;
}
using Labels = std::vector<std::string>;

// Tank [radio]                    Spare [spare]   (the spare's gun and hatch were made first)
//   Hull                            Hatch
//     Turret [turret, coax]
//       Barrel [barrel]  (off)
//     Hatch
//   Rack [rack]
// A breadth-first search would meet the rack before the turret; creation order would meet the spare first.
class Lookups : public ::testing::Test {
public:
    // The spare's gun is added before any other, so a result in creation order would begin with
    // "spare" and differ from tree order.
    Lookups() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        gear<Gun_CS>(spare, "spare");
        gear<Radio_CS>(tank, "radio");
        gear<Gun_CS>(turret, "turret");
        gear<Gun_CS>(turret, "coax");
        gear<Gun_CS>(barrel, "barrel");
        gear<Gun_CS>(rack, "rack");
        barrel.setActive(false);
    }
    // The component is returned as its own type, but the label lives in Gear_CS, so T has to
    // derive from it.
    template <class T> T* gear(Node& n, const char* label) {
        T* c = n.add<T>();
        c->label = label;
        return c;
    }

    // The members from here on depend on their declaration order: each initialiser uses ones above
    // it. That order also makes the spare's hatch before the tank's, which the search by name
    // relies on.
    Runtime rt{{}};
    Scene& scene = rt.newScene("Lookups");
    Node& tank = scene.createNode("Tank");
    Node& spare = scene.createNode("Spare");
    Node& spareHatch = scene.createNode("Hatch", &spare);
    Node& hull = scene.createNode("Hull", &tank);
    Node& turret = scene.createNode("Turret", &hull);
    Node& barrel = scene.createNode("Barrel", &turret);
    Node& hatch = scene.createNode("Hatch", &hull);
    Node& rack = scene.createNode("Rack", &tank);
};

TEST_F(Lookups, GetOnTheObjectFindsTheFirstMatchAndSubclassesOfABase) {
    EXPECT_EQ(labelOf(turret.get<Gun_CS>()), "turret");
    EXPECT_EQ(labelOf(tank.get<Gear_CS>()), "radio");
    EXPECT_EQ(labelOf(tank.get<Gun_CS>()), "none") << "only the object itself";
    // The form that takes a class at run time follows the same rules as the template: asking for
    // the base finds the radio, asking for a gun on the tank gives null.
    EXPECT_EQ(tank.get(Gear_CS::staticClass()), tank.get<Radio_CS>());
    EXPECT_EQ(tank.get(Gun_CS::staticClass()), nullptr);
    EXPECT_NE(tank.get<Component>(), nullptr);
    std::vector<Gear_CS*> all;
    turret.getAll(all);
    EXPECT_EQ(labelsOf(all), (Labels{"turret", "coax"}));
    EXPECT_EQ(labelOf(barrel.get<Gun_CS>()), "barrel") << "get on the object itself ignores activity";
}

TEST_F(Lookups, FindInChildrenIsDepthFirstWithTheOwnObjectFirst) {
    // One starting point with the labels expected for the first gun, the first gear of any kind
    // and the full list of guns.
    struct Case {
        const char* what;
        Node& from;
        bool includeInactive;
        std::string gun, gear;
        Labels allGuns;
    };
    // From the tank, the search for a gun passes its radio and goes down through the hull to
    // "turret"; the rack is only one level down but comes after the hull's whole subtree. Starting
    // at the inactive barrel finds nothing, not even its own gun, unless inactive objects are
    // included.
    const Case cases[] = {
        {"from the top", tank, false, "turret", "radio", {"turret", "coax", "rack"}},
        {"from the top, with inactive", tank, true, "turret", "radio", {"turret", "coax", "barrel", "rack"}},
        {"from an object that has one", rack, false, "rack", "rack", {"rack"}},
        {"from an inactive object", barrel, false, "none", "none", {}},
        {"from an inactive object, with inactive", barrel, true, "barrel", "barrel", {"barrel"}},
        {"from an object with none below", hatch, true, "none", "none", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(labelOf(c.from.findInChildren<Gun_CS>(c.includeInactive)), c.gun);
        EXPECT_EQ(labelOf(c.from.findInChildren<Gear_CS>(c.includeInactive)), c.gear);
        EXPECT_EQ(labelsOf(c.from.findAllInChildren<Gun_CS>(c.includeInactive)), c.allGuns);
    }

    // Puts the rack ahead of the hull under the tank. It comes after the table because it would
    // change the results expected there.
    rack.transform().setSiblingIndex(0);
    EXPECT_EQ(labelOf(tank.findInChildren<Gun_CS>()), "rack") << "sibling order decides";
    EXPECT_EQ(labelsOf(tank.findAllInChildren<Gun_CS>()), (Labels{"rack", "turret", "coax"}));
}

TEST_F(Lookups, FindInParentsStartsAtTheObjectAndWalksUp) {
    struct Case {
        const char* what;
        Node& from;
        bool includeInactive;
        std::string gun, radio;
    };
    // The walk looks at ancestors only. From the tank's hatch it passes the hull and ends at the
    // tank, so the turret's guns, on a sibling, are not found. The inactive barrel is skipped
    // without ending the walk, which goes on to "turret".
    const Case cases[] = {
        {"own object first", rack, false, "rack", "radio"},
        {"up to the top", hatch, false, "none", "radio"},
        {"an inactive object is passed over", barrel, false, "turret", "radio"},
        {"unless asked", barrel, true, "barrel", "radio"},
        {"nothing above", spareHatch, false, "spare", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(labelOf(c.from.findInParents<Gun_CS>(c.includeInactive)), c.gun);
        EXPECT_EQ(labelOf(c.from.findInParents<Radio_CS>(c.includeInactive)), c.radio);
    }
}

TEST_F(Lookups, SceneFindsActiveObjectsByNameInTreeOrder) {
    EXPECT_EQ(scene.find("Hatch"), &hatch)
        << "the tank comes first in the tree, the spare's hatch was made first";
    EXPECT_EQ(scene.find("Turret"), &turret);
    EXPECT_EQ(scene.find("Barrel"), nullptr) << "inactive";
    EXPECT_EQ(scene.find("Nothing"), nullptr);
    // Takes the tank's hatch out of the search, so the same name now leads to the spare's.
    hull.setActive(false);
    EXPECT_EQ(scene.find("Hatch"), &spareHatch);
    EXPECT_EQ(scene.find("Turret"), nullptr) << "below an inactive object";
}

TEST_F(Lookups, SceneFindAllIsInTreeOrder) {
    // The spare's gun was added first but is listed last, because its object comes after the whole
    // tank.
    EXPECT_EQ(labelsOf(scene.findAll<Gun_CS>()), (Labels{"turret", "coax", "rack", "spare"}));
    EXPECT_EQ(labelsOf(scene.findAll<Gun_CS>(true)), (Labels{"turret", "coax", "barrel", "rack", "spare"}));
    EXPECT_EQ(labelsOf(scene.findAll<Gear_CS>()), (Labels{"radio", "turret", "coax", "rack", "spare"}));
    // Hides everything below the tank as well, leaving the spare's gun as the only active gear.
    tank.setActive(false);
    EXPECT_EQ(labelsOf(scene.findAll<Gear_CS>()), (Labels{"spare"}));
}

TEST_F(Lookups, TheClassIndexFollowsComponentsAsTheyComeAndGo) {
    // The cast holds only for classes derived from Gear_CS, so this must not be called with a
    // wider class such as Component.
    auto labels = [&](const ClassInfo& cls) {
        Labels out;
        for (Component* c : scene.componentsOf(cls))
            if (!c->isDestroyed()) out.push_back(static_cast<Gear_CS*>(c)->label);
        return out;
    };
    // Inactive ones too; a base class lists its subclasses.
    const std::size_t guns = scene.componentsOf(Gun_CS::staticClass()).size();
    // Five guns on both sides, the inactive barrel among them. Only the sizes are compared, so
    // these two lines say nothing about the order of the index.
    EXPECT_EQ(guns, scene.findAll<Gun_CS>(true).size());
    EXPECT_EQ(scene.componentsOf(Gear_CS::staticClass()).size(), scene.findAll<Gear_CS>(true).size());

    auto* extra = scene.createNode("Extra").add<Gun_CS>();
    extra->label = "extra";
    // A new component goes to the end of the list of its own class and of its base.
    EXPECT_EQ(labels(Gun_CS::staticClass()).back(), "extra");
    EXPECT_EQ(labels(Gear_CS::staticClass()).back(), "extra");
    scene.destroy(extra->node());
    // The destruction is carried out in this frame, so extra must not be used after it.
    rt.frame(1.0f / 60);
    EXPECT_EQ(scene.componentsOf(Gun_CS::staticClass()).size(), guns) << "gone at the end of the frame";
}

} // namespace
} // namespace Brackenfold::Engine

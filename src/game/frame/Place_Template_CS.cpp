/*
 * Puts a template's copy into the scene once, at creation: it picks the template, checks it,
 * copies it, applies the overrides and removes its own object. The check walks depth first through
 * the placers inside the template, because each of those would place its own template in turn. A
 * template that leads back to itself is logged with the whole chain and is not copied.
 */
#include "game/frame/Place_Template_CS.h"

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/frame/General_Settings_CS.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun {

namespace {

// Whether placing `from` places `target` again, directly or through the templates it places in turn;
// `chain` then holds the templates from `from` on, in order. Each template is looked into once.
bool Places(const Engine::Template& from, const Engine::Template& target, std::vector<std::string>& chain,
            std::vector<const Engine::Template*>& seen) {
    // The list lasts for the whole search, so a loop that misses the target also ends. With A
    // placing B, B placing C and C placing B, the search for A stops at the second B.
    if (std::find(seen.begin(), seen.end(), &from) != seen.end()) return false;
    seen.push_back(&from);
    chain.push_back(from.name());
    Engine::Node* root = from.root();
    bool found = false;
    if (root)
        root->visit([&](Engine::Node& n) {
            if (found) return;
            std::vector<Place_Template_CS*> places;
            n.getAll(places);
            for (const Place_Template_CS* p : places) {
                const Engine::Template* next = p->Template.get();
                if (!next) continue;
                // The target is compared before the call because the search starts from it: it is
                // already in the seen list, so a call on it would return false. If A places B and
                // B places A, the chain ends as A, B.
                if (next == &target || Places(*next, target, chain, seen)) {
                    found = true;
                    return;
                }
            }
        });
    if (!found) chain.pop_back();
    return found;
}

} // namespace

void Place_Template_CS::onCreate() {
    if (Use_Selected_Tank && General_Settings_CS::Selected_Tank_Prefab)
        Template = General_Settings_CS::Selected_Tank_Prefab;
    Engine::Node* source = Template ? Template->root() : nullptr;
    std::vector<std::string> chain;
    std::vector<const Engine::Template*> seen;
    if (source && Places(*Template, *Template, chain, seen)) {
        std::string path;
        for (const std::string& name : chain)
            path += "'" + name + "' -> ";
        log().error("'" + node().name() + "' does not place template " + path + "'" + Template->name() +
                    "': it would place itself without end.");
    } else if (!source) {
        log().error("'Template' is not assigned in '" + node().name() + "'; nothing is placed.");
    } else {
        const Engine::Transform& here = node().transform();
        Engine::Node& placed = scene().copy(*source, here.position(), here.rotation());
        Placed = &placed;
        if (!Placed_Name.empty()) placed.setName(Placed_Name);
        if (auto* id = placed.get<ID_Settings_CS>()) {
            if (Tank_ID >= 0) id->Tank_ID = Tank_ID;
            if (Relationship >= 0) id->Relationship = Relationship;
        }
    }
    // All three branches reach this, so the placer goes away even when nothing was placed.
    scene().destroy(node());
}

} // namespace Brackenfold::Oakrun

/*
 * Rearranges a turret's pieces by name in onCreate and, for a child turret, hangs the whole
 * container on its carrier in onBegin. Lookups see only the container's direct children, so a
 * piece that has been moved is no longer found by the next lookup. The component outlives onCreate
 * only when Child_Flag is set and no piece was missing. Otherwise the removed flag is already set,
 * and onBegin then leaves the container unmounted.
 */
#include "game/weapons/Turret_Finishing_CS.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace Brackenfold::Oakrun {

namespace {
constexpr std::string_view kTurretBase = "Turret_Base";
constexpr std::string_view kCannonBase = "Cannon_Base";
constexpr std::string_view kBarrelBase = "Barrel_Base";
} // namespace

Engine::Node* Turret_Finishing_CS::Direct_Child(std::string_view name) const {
    for (Engine::Transform* child : node().transform().children()) {
        Engine::Node& n = child->node();
        // A destroyed child is passed over, so a live one of the same name further on is still
        // found; otherwise the first match in child order wins.
        if (!n.isDestroyed() && n.name() == name) return &n;
    }
    return nullptr;
}

void Turret_Finishing_CS::onCreate() {
    thisTransform = node().handle();
    if (Multiple_barrels_Flag)
        Multiple_Barrels();
    else
        Single_Barrel();
}

void Turret_Finishing_CS::Single_Barrel() {
    turretBase = Direct_Child(kTurretBase);
    cannonBase = Direct_Child(kCannonBase);
    barrelBase = Direct_Child(kBarrelBase);
    // All three pieces are checked before the first move, so a turret with one missing is left
    // wholly unchanged.
    if (!turretBase || !cannonBase || !barrelBase) {
        Error();
        return;
    }
    barrelBase->transform().setParent(&cannonBase->transform(), true);
    cannonBase->transform().setParent(&turretBase->transform(), true);
    Finish();
}

void Turret_Finishing_CS::Multiple_Barrels() {
    turretBase = Direct_Child(kTurretBase);
    cannonBase = Direct_Child(kCannonBase);
    if (turretBase && cannonBase)
        cannonBase->transform().setParent(&turretBase->transform(), true);
    else
        Error();
    // Without a cannon base the barrels stay where they are: moving them out of the tank would leave them
    // behind in the world.
    if (cannonBase) {
        // Each pass takes the first barrel still directly under the container, because the one
        // before has left that list. The count bounds the passes: with a turret base and three
        // barrels left it is 4, so three passes move a barrel and the fourth finds none and stops.
        const std::size_t children = node().transform().childCount();
        for (std::size_t i = 0; i < children; ++i) {
            Engine::Node* barrel = Direct_Child(kBarrelBase);
            if (!barrel) break;
            barrelBase = barrel;
            barrel->transform().setParent(&cannonBase->transform(), true);
        }
    }
    Finish();
}

void Turret_Finishing_CS::Finish() {
    if (!Child_Flag) Remove();
}

void Turret_Finishing_CS::onBegin() {
    if (removed) return;
    // A child turret: mounted on its carrier's turret base before its first frame.
    Engine::Node* carrier = Parent_Transform.get();
    if (!carrier) {
        log().error("'Parent_Transform' for the child Turret is not assigned.");
    } else if (Engine::Transform* base = carrier->transform().find(kTurretBase)) {
        node().transform().setParent(base, true);
    } else {
        log().error("'Parent_Transform' of the child turret '" + node().path() + "' ('" + carrier->path() +
                    "') has no 'Turret_Base'; the child turret stays where it is.");
    }
    Remove();
}

void Turret_Finishing_CS::Error() {
    log().error("'Turret_Finishing_CS' could not change the hierarchy of the turret.");
    log().warning("Make sure the names of 'Turret_Base', 'Cannon_Base' and 'Barrel_Base'.");
    Remove();
}

void Turret_Finishing_CS::Remove() {
    // A turret with several barrels and a missing piece can come here twice, through Error and
    // then Finish; the second call does nothing.
    if (removed) return;
    removed = true;
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun

/*
 * Turns the rotation of a reference wheel into a running texture offset. Set-up resolves the
 * wheel, hands this component to the static wheels below the hull and gives the drawable a private
 * material; after that, unpaused frames with a visible hull add the latest angle step to the
 * offset. The side messages switch drawable and component together, so a broken track neither
 * shows nor scrolls.
 */
#include "game/tracks/Track_Scroll_CS.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/mobility/Static_Wheel_Parent_CS.h"

namespace Brackenfold::Oakrun {

void Track_Scroll_CS::onBegin() {
    Initialize();
}

void Track_Scroll_CS::Initialize() {
    Engine::Node* hull = node().parent();
    // An assigned wheel wins; the path lookup below the hull needs a parent node and both names.
    if (!Reference_Wheel && hull && !Reference_Name.empty() && !Reference_Parent_Name.empty())
        Reference_Wheel = hull->findChild(Reference_Parent_Name + "/" + Reference_Name);
    if (!Reference_Wheel) {
        log().error("'Reference wheel' for Scroll_Track cannot be found.");
        // Disabled first: a destroyed component still gets this frame's calls until the frame ends.
        setEnabled(false);
        scene().destroy(*this);
        return;
    }
    // Reached only once the wheel is known, so no static wheel is handed a track that is about to
    // be destroyed.
    if (hull)
        for (Static_Wheel_Parent_CS* wheels : hull->findAllInChildren<Static_Wheel_Parent_CS>())
            wheels->Prepare_With_Scroll_Track(this);
    // A material of its own, so that the two sides (and other tanks) scroll apart.
    if (Engine::Drawable* drawable = node().get<Engine::Drawable>(); drawable && drawable->material()) {
        thisMaterial = std::make_shared<Engine::Material>(*drawable->material());
        drawable->materials.front() = thisMaterial;
    }
    bodyScript = node().findInParents<MainBody_Setting_CS>();
}

void Track_Scroll_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const MainBody_Setting_CS* body = bodyScript.get();
    if (body && body->Visible_Flag) Scroll();
}

void Track_Scroll_CS::Scroll() {
    const Engine::Node* wheel = Reference_Wheel.get();
    if (!wheel) return;
    const float angle = wheel->transform().localEulerAngles().y;
    // The difference is wrapped, so passing 0 causes no jump: from 350 to 10 degrees gives -20,
    // not 340, and at a rate of 0.005 shifts the texture by -0.1. Unseen frames leave previousAng
    // alone, so the next visible one covers the whole gap, wrapped as well.
    Delta_Ang = Engine::deltaAngle(angle, previousAng);
    if (Scroll_Y_Axis)
        offset.y += Delta_Ang * Scroll_Rate;
    else
        offset.x += Delta_Ang * Scroll_Rate;
    if (thisMaterial) thisMaterial->setTextureOffset(General_Settings_CS::Main_Tex_Name, offset);
    previousAng = angle;
}

void Track_Scroll_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    if (Engine::Drawable* drawable = node().get<Engine::Drawable>()) drawable->setEnabled(false);
    setEnabled(false);
}

void Track_Scroll_CS::Track_Repaired_Linkage(bool isLeft) {
    if (isLeft != Is_Left) return;
    if (Engine::Drawable* drawable = node().get<Engine::Drawable>()) drawable->setEnabled(true);
    setEnabled(true);
}

void Track_Scroll_CS::onDestroyed() {
    // The copy goes with the track; the renderer keeps drawing it only as long as its object lives.
    thisMaterial.reset();
}

} // namespace Brackenfold::Oakrun

#include "game/tracks/Track_LOD_Control_CS.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"

#include <cmath>

namespace Brackenfold::Oakrun {

namespace {

// The scene's main camera. Every tank asks every frame, so the few cameras of the class index are read
// instead of walking the whole tree; only when several carry the tag does tree order decide.
const Engine::Camera* mainCamera(Engine::Scene& scene) {
    const Engine::Camera* found = nullptr;
    for (const Engine::Component* c : scene.componentsOf(Engine::Camera::staticClass())) {
        if (c->isDestroyed() || !c->enabled()) continue;
        const Engine::Node& n = c->node();
        if (!n.activeInHierarchy() || !n.hasTag(Engine::Tags::MainCamera)) continue;
        if (found) return Engine::findMainCamera(scene);
        found = static_cast<const Engine::Camera*>(c);
    }
    return found;
}

} // namespace

void Track_LOD_Control_CS::onBegin() {
    Initialize();
}

void Track_LOD_Control_CS::Initialize() {
    thisTransform = &node();
    bodyScript = node().get<MainBody_Setting_CS>();
    if (!Static_Track || !Scroll_Track_L || !Scroll_Track_R) {
        log().warning("Track LOD system cannot work, because the tracks are not assigned.");
        // Disabled first: a destroyed component still gets this frame's calls until the frame ends.
        setEnabled(false);
        scene().destroy(*this);
        return;
    }
    // Without a main camera the height stays 0: the tank counts as near and keeps its full detail.
    Measure_Frustum_Height();
    tankIsNear = frustumHeight < Threshold;
    Show_Static_Track(tankIsNear);
}

void Track_LOD_Control_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const MainBody_Setting_CS* body = bodyScript.get();
    if (body && body->Visible_Flag) Tracks_LOD();
}

bool Track_LOD_Control_CS::Measure_Frustum_Height() {
    const Engine::Camera* camera = mainCamera(scene());
    if (!camera) return false;
    const float d = length(camera->transform().position() - transform().position());
    frustumHeight = 2.0f * d * std::tan(camera->fieldOfView * 0.5f * Engine::kDeg2Rad);
    return true;
}

void Track_LOD_Control_CS::Tracks_LOD() {
    if (!Measure_Frustum_Height()) return;
    if (tankIsNear && frustumHeight > Threshold) {
        tankIsNear = false;
        Show_Static_Track(false);
    } else if (!tankIsNear && frustumHeight < Threshold) {
        tankIsNear = true;
        Show_Static_Track(true);
    }
}

void Track_LOD_Control_CS::Show_Static_Track(bool on) {
    if (Engine::Node* track = Static_Track.get()) track->setActive(on);
    if (Engine::Node* track = Scroll_Track_L.get()) track->setActive(!on);
    if (Engine::Node* track = Scroll_Track_R.get()) track->setActive(!on);
}

void Track_LOD_Control_CS::Track_Destroyed_Linkage() {
    Show_Static_Track(true);
    setEnabled(false);
}

void Track_LOD_Control_CS::Track_Repaired_Linkage() {
    setEnabled(true);
}

} // namespace Brackenfold::Oakrun

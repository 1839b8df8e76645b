#include "game/tracks/Static_Track_Parent_CS.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/render/MeshHolder.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Static_Wheel_Parent_CS.h"

#include <cmath>

namespace Brackenfold::Oakrun {

namespace {

// The wheel below the hull at "parentName/name" when `wheel` is not set and both names are given.
void findReference(Engine::Handle<Engine::Node>& wheel, const Engine::Node* hull, const std::string& name,
                   const std::string& parentName) {
    if (wheel || !hull || name.empty() || parentName.empty()) return;
    wheel = hull->findChild(parentName + "/" + name);
}

// The radius at which the track runs round a wheel: its mesh's half size along local X plus the offset.
float runningRadius(const Engine::Node& wheel, float offset) {
    const Engine::MeshHolder* holder = wheel.get<Engine::MeshHolder>();
    const float meshRadius = holder && holder->mesh ? holder->mesh->bounds().extents.x : 0.0f;
    return meshRadius + offset;
}

// Degrees the wheel turns while the track moves by one piece of `length`.
float angleRate(float radius, float length) {
    return 360.0f / (radius * 2.0f * Engine::kPi / length);
}

// Moves one side's slide by the capped turn of its reference wheel; a wrap past a whole piece either way
// toggles the side's mesh switch.
void slideSide(const Engine::Node& wheel, float cap, float angRate, float& previousAng, float& deltaAng,
               float& rate, bool& switchMesh) {
    const float angle = wheel.transform().localEulerAngles().y;
    // Previous minus current, the short way round.
    float d = Engine::deltaAngle(angle, previousAng);
    d = Engine::clamp(d, -cap * angRate, cap * angRate);
    deltaAng = d;
    // A zero pitch (no Length) gives no rate: the track stands still instead of reading NaN.
    if (angRate > 0) rate += d / angRate;
    if (rate > 1.0f) {
        rate = std::fmod(rate, 1.0f);
        switchMesh = !switchMesh;
    } else if (rate < 0.0f) {
        rate = std::fmod(rate, 1.0f) + 1.0f;
        switchMesh = !switchMesh;
    }
    previousAng = angle;
}

} // namespace

void Static_Track_Parent_CS::onBegin() {
    Initialize();
}

void Static_Track_Parent_CS::Initialize() {
    Engine::Node* hull = node().parent();
    if (hull) bodyScript = hull->get<MainBody_Setting_CS>();
    findReference(Reference_L, hull, Reference_Name_L, Reference_Parent_Name_L);
    findReference(Reference_R, hull, Reference_Name_R, Reference_Parent_Name_R);
    if (!Reference_L || !Reference_R) {
        log().error("'Reference wheels' for Static_Track cannot be found.");
        setEnabled(false);
        return;
    }
    Reference_Radius_L = runningRadius(*Reference_L, Radius_Offset);
    Reference_Radius_R = runningRadius(*Reference_R, Radius_Offset);
    leftAngRate = angleRate(Reference_Radius_L, Length);
    rightAngRate = angleRate(Reference_Radius_R, Length);
    if (hull)
        for (Static_Wheel_Parent_CS* wheels : hull->findAllInChildren<Static_Wheel_Parent_CS>())
            wheels->Prepare_With_Static_Track(this);
}

void Static_Track_Parent_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const MainBody_Setting_CS* body = bodyScript.get();
    Is_Visible = body && body->Visible_Flag;
    if (Is_Visible) Speed_Control();
}

void Static_Track_Parent_CS::Speed_Control() {
    const Engine::Node* left = Reference_L.get();
    const Engine::Node* right = Reference_R.get();
    // One random cap for both sides.
    const float cap = services().random().range(Anti_Stroboscopic_Min, Anti_Stroboscopic_Max);
    if (left) slideSide(*left, cap, leftAngRate, leftPreviousAng, Delta_Ang_L, Rate_L, Switch_Mesh_L);
    if (right) slideSide(*right, cap, rightAngRate, rightPreviousAng, Delta_Ang_R, Rate_R, Switch_Mesh_R);
}

} // namespace Brackenfold::Oakrun

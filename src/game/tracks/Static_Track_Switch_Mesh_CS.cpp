#include "game/tracks/Static_Track_Switch_Mesh_CS.h"

#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"

namespace Brackenfold::Oakrun {

void Static_Track_Switch_Mesh_CS::onBegin() {
    currentMesh = Mesh_A;
}

void Static_Track_Switch_Mesh_CS::onLateFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const Static_Track_Parent_CS* track = Parent_Script.get();
    if (!track) return;
    const bool flag = Is_Left ? track->Switch_Mesh_L : track->Switch_Mesh_R;
    // Only this component sets the piece's mesh: once the flag's mesh is on, there is nothing to redo until
    // the flag toggles.
    if (applied && flag == appliedFlag) return;
    const Static_Track_Piece_CS* piece = Piece_Script.get();
    if (!piece || !piece->enabled()) return;
    currentMesh = flag ? Mesh_A : Mesh_B;
    if (Engine::MeshHolder* holder = This_MeshFilter.get()) holder->mesh = currentMesh;
    applied = true;
    appliedFlag = flag;
}

void Static_Track_Switch_Mesh_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft == Is_Left) setEnabled(false);
}

void Static_Track_Switch_Mesh_CS::Track_Repaired_Linkage(bool isLeft) {
    if (isLeft == Is_Left) setEnabled(true);
}

void Static_Track_Switch_Mesh_CS::Duplicated() {
    // Disabled first: a destroyed component still gets this frame's calls until the frame ends.
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun

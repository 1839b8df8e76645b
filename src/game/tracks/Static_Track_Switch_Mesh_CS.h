#pragma once

#include "engine/data/Mesh.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Component.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"

#include <memory>

namespace Brackenfold::Oakrun {

// On each piece of a static track whose links alternate two shapes. Whenever the chain has slid by a whole
// piece (the side's switch flag toggles) every piece jumps back by a piece, so each swaps its own shape for
// its front neighbour's and the chain looks continuous.
class Static_Track_Switch_Mesh_CS : public Engine::Component {
    OAKRUN_COMPONENT(Static_Track_Switch_Mesh_CS, Engine::Component)
public:
    Engine::Handle<Static_Track_Piece_CS> Piece_Script;
    Engine::Handle<Static_Track_Parent_CS> Parent_Script;
    Engine::Handle<Engine::MeshHolder> This_MeshFilter;
    std::shared_ptr<Engine::Mesh> Mesh_A; // the piece's own shape
    std::shared_ptr<Engine::Mesh> Mesh_B; // the front neighbour's shape
    bool Is_Left = false;

    void Track_Destroyed_Linkage(bool isLeft);
    void Track_Repaired_Linkage(bool isLeft);
    void Duplicated();

    void onBegin() override;
    void onLateFrame() override;

    static void describe(Engine::ClassBuilder<Static_Track_Switch_Mesh_CS>& c) {
        using S = Static_Track_Switch_Mesh_CS;
        c.field("Piece_Script", &S::Piece_Script);
        c.field("Parent_Script", &S::Parent_Script);
        c.field("This_MeshFilter", &S::This_MeshFilter);
        c.field("Mesh_A", &S::Mesh_A);
        c.field("Mesh_B", &S::Mesh_B);
        c.field("Is_Left", &S::Is_Left);
        c.receive<&S::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&S::Track_Repaired_Linkage>("Track_Repaired_Linkage");
        c.receive<&S::Duplicated>("Duplicated");
    }

private:
    std::shared_ptr<Engine::Mesh> currentMesh;
    bool applied = false; // currentMesh is on the piece, for the flag below
    bool appliedFlag = false;
};

} // namespace Brackenfold::Oakrun

#pragma once

#include "engine/core/Vec.h"
#include "engine/data/Mesh.h"
#include "engine/scene/Component.h"
#include "game/mobility/MainBody_Setting_CS.h"
#include "game/tracks/IntArray.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun {

// On a scroll track's mesh object. Every frame the hull is seen it rebuilds its own copy of the mesh from the
// rest vertices, raising each anchor wheel's vertex group by that wheel's travel along its parent's X (the
// suspension axis, which is the mesh's local Y).
class Track_Deform_CS : public Engine::Component {
    OAKRUN_COMPONENT(Track_Deform_CS, Engine::Component)
public:
    int Anchor_Num = 1;
    std::vector<Engine::Handle<Engine::Node>> Anchor_Array;
    std::vector<std::string> Anchor_Names;
    std::vector<std::string> Anchor_Parent_Names;
    std::vector<float> Width_Array;
    std::vector<float> Height_Array;
    std::vector<float> Offset_Array;
    std::vector<float> Initial_Pos_Array;
    std::vector<Engine::Vec3> Initial_Vertices;
    std::vector<IntArray> Movable_Vertices_List;
    bool Has_Changed = false;

    // The mesh this track bends (its own copy), for inspection.
    const std::shared_ptr<Engine::Mesh>& Deformed_Mesh() const { return thisMesh; }

    void onBegin() override;
    void onFrame() override;
    void onDestroyed() override;

    static void describe(Engine::ClassBuilder<Track_Deform_CS>& c) {
        using S = Track_Deform_CS;
        c.field("Anchor_Num", &S::Anchor_Num, Engine::FieldRange::atLeast(0));
        c.field("Anchor_Array", &S::Anchor_Array);
        c.field("Anchor_Names", &S::Anchor_Names);
        c.field("Anchor_Parent_Names", &S::Anchor_Parent_Names);
        c.field("Width_Array", &S::Width_Array);
        c.field("Height_Array", &S::Height_Array);
        c.field("Offset_Array", &S::Offset_Array);
        c.field("Initial_Pos_Array", &S::Initial_Pos_Array);
        c.field("Initial_Vertices", &S::Initial_Vertices);
        c.field("Movable_Vertices_List", &S::Movable_Vertices_List);
        c.field("Has_Changed", &S::Has_Changed);
    }

private:
    void Initialize();
    void Deform();

    std::shared_ptr<Engine::Mesh> thisMesh;
    Engine::Handle<MainBody_Setting_CS> bodyScript;
    std::vector<Engine::Vec3> currentVertices;
};

} // namespace Brackenfold::Oakrun

/*
 * Checks once, at start, that the node carrying this record has a usable mesh, logs a warning if
 * not, and then removes the record whatever the outcome. The track outline is therefore data to be
 * read before that point, and other components should not keep relying on this one afterwards. The
 * rest describes the fields to the engine.
 */
#include "game/mobility/Create_ScrollTrack_CS.h"

#include "engine/core/Log.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace Brackenfold::Oakrun {

void Create_ScrollTrack_CS::onBegin() {
    const Engine::MeshHolder* holder = node().get<Engine::MeshHolder>();
    // The holder is tested before its mesh, and both before the name is read, so neither null is
    // dereferenced. The name test is an exact match, leading space included, so at most one
    // warning is logged.
    if (!holder || !holder->mesh)
        log().warning("The mesh of '" + node().name() + "' is not created yet.");
    else if (holder->mesh->name == " Instance")
        log().warning("The mesh of '" + node().name() + "' is not saved yet.");
    // Passes the component, not its node, so the node and its mesh holder are not what is being
    // removed. It comes last because the warnings still use the node.
    scene().destroy(*this);
}

void Create_ScrollTrack_CS::describe(Engine::ClassBuilder<Create_ScrollTrack_CS>& c) {
    using R = Engine::FieldRange;
    c.field("Is_Left", &Create_ScrollTrack_CS::Is_Left);
    c.field("Pos_X", &Create_ScrollTrack_CS::Pos_X);
    c.field("Width", &Create_ScrollTrack_CS::Width, R::above(0));
    c.field("Height", &Create_ScrollTrack_CS::Height, R::above(0));
    c.field("Mat", &Create_ScrollTrack_CS::Mat);
    c.field("Scale", &Create_ScrollTrack_CS::Scale, R::above(0));
    c.field("Line_A", &Create_ScrollTrack_CS::Line_A);
    c.field("Line_B", &Create_ScrollTrack_CS::Line_B);
    c.field("Line_C", &Create_ScrollTrack_CS::Line_C);
    c.field("Line_D", &Create_ScrollTrack_CS::Line_D);
    c.field("Line_E", &Create_ScrollTrack_CS::Line_E);
    c.field("Line_F", &Create_ScrollTrack_CS::Line_F);
    c.field("Line_G", &Create_ScrollTrack_CS::Line_G);
    c.field("Line_H", &Create_ScrollTrack_CS::Line_H);
    c.field("Guide_Count", &Create_ScrollTrack_CS::Guide_Count, R::atLeast(0));
    c.field("Guide_Height", &Create_ScrollTrack_CS::Guide_Height, R::atLeast(0));
    c.field("Guide_Positions", &Create_ScrollTrack_CS::Guide_Positions);
    c.field("Guide_Line_Top", &Create_ScrollTrack_CS::Guide_Line_Top);
    c.field("Guide_Line_Bottom", &Create_ScrollTrack_CS::Guide_Line_Bottom);
    c.field("Position_Array", &Create_ScrollTrack_CS::Position_Array);
    // Of the position, radius and angle lists, this one alone has a range; a radius of 0 is
    // allowed.
    c.field("Radius_Array", &Create_ScrollTrack_CS::Radius_Array, R::atLeast(0));
    c.field("Start_Angle_Array", &Create_ScrollTrack_CS::Start_Angle_Array);
    c.field("End_Angle_Array", &Create_ScrollTrack_CS::End_Angle_Array);
    c.field("Show_Texture", &Create_ScrollTrack_CS::Show_Texture);
    c.field("Saved_Mesh", &Create_ScrollTrack_CS::Saved_Mesh);
    c.field("Has_Changed", &Create_ScrollTrack_CS::Has_Changed);
}

} // namespace Brackenfold::Oakrun

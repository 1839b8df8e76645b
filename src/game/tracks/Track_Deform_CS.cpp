/*
 * Bends a track mesh by shifting groups of its vertices with their wheels. Setup resolves the
 * wheels, checks the mesh against the stored rest vertices and gives the holder a private copy; if
 * a check fails, the component removes itself. Each visible, unpaused frame then starts again from
 * the rest vertices, so offsets do not build up. Wheels, rest positions and vertex groups are
 * matched by index.
 */
#include "game/tracks/Track_Deform_CS.h"

#include "engine/core/Log.h"
#include "engine/render/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"

#include <algorithm>
#include <string>

namespace Brackenfold::Oakrun {

void Track_Deform_CS::onBegin() {
    Initialize();
}

void Track_Deform_CS::Initialize() {
    const Engine::Node* hull = node().parent();
    for (std::size_t i = 0; i < Anchor_Array.size(); ++i) {
        if (Anchor_Array[i]) continue;
        const bool named = i < Anchor_Names.size() && i < Anchor_Parent_Names.size() &&
                           !Anchor_Names[i].empty() && !Anchor_Parent_Names[i].empty();
        if (!named) {
            log().error("Anchor wheels of Scroll Track are not assigned.");
            // Disabled first: a destroyed component still gets this frame's calls until the frame ends.
            setEnabled(false);
            scene().destroy(*this);
            return;
        }
        // Looks below the mesh's parent for the path "parent/wheel". An anchor that is still null
        // afterwards is skipped by Deform, and its vertices stay at rest.
        if (hull) Anchor_Array[i] = hull->findChild(Anchor_Parent_Names[i] + "/" + Anchor_Names[i]);
    }
    Engine::MeshHolder* holder = node().get<Engine::MeshHolder>();
    if (!holder || !holder->mesh) {
        log().error("'Track_Deform_CS' on '" + node().path() + "' has no mesh to bend.");
        setEnabled(false);
        scene().destroy(*this);
        return;
    }
    // Deform replaces the whole vertex buffer, so a different count would no longer fit the mesh's
    // triangles.
    if (holder->mesh->vertices.size() != Initial_Vertices.size()) {
        log().error("'Initial_Vertices' of 'Track_Deform_CS' on '" + node().path() + "' has " +
                    std::to_string(Initial_Vertices.size()) + " vertices, its mesh " +
                    std::to_string(holder->mesh->vertices.size()) + ".");
        setEnabled(false);
        scene().destroy(*this);
        return;
    }
    // Indices outside the mesh would write past the vertex buffer every frame: they are dropped once here.
    const int count = static_cast<int>(Initial_Vertices.size());
    for (std::size_t i = 0; i < Movable_Vertices_List.size(); ++i) {
        std::vector<int>& group = Movable_Vertices_List[i].intArray;
        // In a mesh of 100 vertices, 99 is kept while 100 and -1 are dropped.
        const auto outside =
            std::remove_if(group.begin(), group.end(), [&](int v) { return v < 0 || v >= count; });
        if (outside == group.end()) continue;
        log().error("'Movable_Vertices_List[" + std::to_string(i) + "]' of 'Track_Deform_CS' on '" +
                    node().path() + "' lists vertices outside its mesh of " + std::to_string(count) +
                    "; they are left at rest.");
        group.erase(outside, group.end());
    }
    // Copied only after the checks have passed, so that bending leaves the original mesh unchanged
    // for its other users.
    thisMesh = std::make_shared<Engine::Mesh>(*holder->mesh);
    holder->mesh = thisMesh;
    currentVertices.assign(Initial_Vertices.size(), Engine::Vec3{});
    bodyScript = node().findInParents<MainBody_Setting_CS>();
}

void Track_Deform_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    const MainBody_Setting_CS* body = bodyScript.get();
    if (body && body->Visible_Flag) Deform();
}

void Track_Deform_CS::Deform() {
    if (!thisMesh) return;
    currentVertices.assign(Initial_Vertices.begin(), Initial_Vertices.end());
    // The shortest of the three arrays sets the limit; surplus entries in the others are ignored.
    const std::size_t anchors =
        std::min({Anchor_Array.size(), Initial_Pos_Array.size(), Movable_Vertices_List.size()});
    for (std::size_t i = 0; i < anchors; ++i) {
        const Engine::Node* anchor = Anchor_Array[i].get();
        if (!anchor) continue;
        // Travel is measured from the stored rest position: a wheel at 0.53 with a rest of 0.50
        // raises its group by 0.03. A vertex listed in two groups gets the sum of both travels.
        const float d = anchor->transform().localPosition().x - Initial_Pos_Array[i];
        for (const int v : Movable_Vertices_List[i].intArray)
            currentVertices[static_cast<std::size_t>(v)].y += d;
    }
    // The mesh takes the new buffer; the old one becomes next frame's working buffer.
    std::swap(thisMesh->vertices, currentVertices);
    // The bounds still describe the previous shape until they are worked out from the new
    // vertices.
    thisMesh->recalculateBounds();
}

void Track_Deform_CS::onDestroyed() {
    thisMesh.reset();
}

} // namespace Brackenfold::Oakrun

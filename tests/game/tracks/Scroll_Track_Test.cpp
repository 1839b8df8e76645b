// The scroll tracks: the texture offset driven by the reference wheel's turn (wrapped the short way), the
// side-by-side hiding on the track messages, and the mesh bent by the road wheels' travel.

#include "Track_World.h"
#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "game/frame/General_Settings_CS.h"
#include "game/tracks/Track_Deform_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// Both sides are built on the current hull before each test. The arrays below are indexed by the
// bool `left`, so index 1 is the left side and index 0 the right.
class Scroll_Track : public Track_World {
protected:
    Scroll_Track() {
        // The wheels have to be made before scrollTrack runs, because it stores a pointer to the
        // side's first road wheel.
        Engine::Node& sprockets = group("SprocketWheel");
        Engine::Node& roadWheels = group("RoadWheel");
        for (bool left : {true, false}) {
            const std::string s = left ? "L" : "R";
            const float y = left ? 1.0f : -1.0f;
            references[left] = &wheel(sprockets, "SprocketWheel_" + s, left, {0, y, 1.5f}, 0.3f);
            for (int k = 0; k < 2; ++k)
                anchors[left][k] = &wheel(roadWheels, "RoadWheel_" + s + "_" + std::to_string(k + 1), left,
                                          {-0.1f, y, float(k) - 0.5f}, 0.3f);
            scrolls[left] = &scrollTrack(left);
        }
    }

    // "ScrollTrack_L|R": its mesh of six vertices, a drawable with one material, the scroll by the front
    // wheel's name and the deform by the two road wheels, vertex 4 following both.
    Track_Scroll_CS& scrollTrack(bool left) {
        const std::string s = left ? "L" : "R";
        // The node goes under whatever hull is current at the call, so a test that makes a new
        // hull can call this again to get a fresh track on it.
        Engine::Node& n = scene->createNode("ScrollTrack_" + s, hull);
        n.add<Engine::MeshHolder>()->mesh = restMesh;
        // Both sides are given the same material object, which lets a test see whether scrolling
        // one track leaks into the shared original.
        n.add<Engine::Drawable>()->materials = {material};
        auto* scroll = n.add<Track_Scroll_CS>();
        scroll->Is_Left = left;
        scroll->Reference_Name = "SprocketWheel_" + s;
        scroll->Reference_Parent_Name = "SprocketWheel";
        auto* deform = n.add<Track_Deform_CS>();
        // The first anchor is given as a pointer and the second is left null to be looked up by
        // name and parent name, so a single track exercises both ways of finding a wheel.
        deform->Anchor_Array = {anchors[left][0], nullptr};
        deform->Anchor_Names = {"", "RoadWheel_" + s + "_2"};
        deform->Anchor_Parent_Names = {"", "RoadWheel"};
        // The rest x of both road wheels. Travel is measured from it, so a wheel still at -0.1
        // bends nothing.
        deform->Initial_Pos_Array = {-0.1f, -0.1f};
        deform->Initial_Vertices = restMesh->vertices;
        // One list for each anchor. Vertex 4 is in both and takes the sum of the two travels,
        // while vertex 5 is in neither and must never move.
        deform->Movable_Vertices_List = {IntArray({0, 1, 4}), IntArray({2, 3, 4})};
        return *scroll;
    }
    // Reads the track's own scrolled material and not the shared `material`, which stays at zero.
    Engine::Vec2 offset(bool left) const {
        return scrolls[left]->Scrolled_Material()->textureOffset(General_Settings_CS::Main_Tex_Name);
    }
    // Sets the height from the rest position and does not add to the current one, so raise(left,
    // k, 0) puts the wheel back exactly.
    void raise(bool left, int k, float d) {
        Engine::Transform& t = anchors[left][k]->transform();
        t.setLocalPosition({-0.1f + d, t.localPosition().y, t.localPosition().z});
    }
    // Returned by value, so a result kept by a test doesn't change when later frames bend the mesh
    // again.
    std::vector<Engine::Vec3> vertices(bool left) const {
        return scrolls[left]->node().get<Track_Deform_CS>()->Deformed_Mesh()->vertices;
    }

    // Filled by a member initializer, so it is ready before the constructor body hands it to
    // scrollTrack. The vertices step by 0.2 in x and z at a constant height of 0.1, which makes a
    // change in y easy to tell apart.
    std::shared_ptr<Engine::Mesh> restMesh = [] {
        auto m = std::make_shared<Engine::Mesh>();
        for (int i = 0; i < 6; ++i)
            m->vertices.push_back({0.2f * float(i), 0.1f, -0.5f + 0.2f * float(i)});
        m->recalculateBounds();
        return m;
    }();
    std::shared_ptr<Engine::Material> material = std::make_shared<Engine::Material>();
    Engine::Node* references[2] = {};
    Engine::Node* anchors[2][2] = {};
    Track_Scroll_CS* scrolls[2] = {};
};

TEST_F(Scroll_Track, OffsetFollowsTheWheelTheShortWayRoundOnTheChosenAxis) {
    struct Case {
        bool yAxis;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.yAxis);
        // A new hull for each axis gives a track whose offset and last measured angle both start
        // at zero.
        newHull(c.yAxis ? "Hull_V" : "Hull_U", {c.yAxis ? 10.0f : -10.0f, 5, 0});
        Engine::Node& sprockets = group("SprocketWheel");
        references[true] = &wheel(sprockets, "SprocketWheel_L", true, {0, 1, 1.5f}, 0.3f);
        Track_Scroll_CS& s = scrollTrack(true);
        s.Scroll_Y_Axis = c.yAxis;
        // The delta is the previous angle minus the current one: 0 - 350 = -350, which is 10 the
        // short way round.
        spin(*references[true], true, 350);
        frames(); // measured from 0: 10 degrees back
        EXPECT_NEAR(s.Delta_Ang, 10, 1e-3f);
        // From 350 to 10 the difference is 340, which is -20 the short way round. Without the wrap
        // the texture would jump by nearly a full turn.
        spin(*references[true], true, 10);
        frames();
        EXPECT_NEAR(s.Delta_Ang, -20, 1e-3f);
        const Engine::Vec2 o = s.Scrolled_Material()->textureOffset(General_Settings_CS::Main_Tex_Name);
        // The offset adds up over both frames: 10 - 20 = -10 degrees, times 0.005 a degree, gives
        // -0.05. The other axis must stay at exactly zero.
        EXPECT_NEAR(c.yAxis ? o.y : o.x, (10 - 20) * 0.005f, 1e-5f);
        EXPECT_EQ(c.yAxis ? o.x : o.y, 0);
    }
    EXPECT_EQ(material->textureOffset(General_Settings_CS::Main_Tex_Name), (Engine::Vec2{0, 0}))
        << "each track scrolls a copy of its material";
}

TEST_F(Scroll_Track, EachSideHidesAndComesBackOnItsOwnMessages) {
    frames();
    const Engine::Vec2 right = offset(false);
    // Both wheels turn by the same 5 degrees, so a difference between the sides can come only from
    // the message.
    spin(*references[true], true, 5);
    spin(*references[false], false, 5);
    // The argument names the side, true for left. Each component has to compare it with its own
    // Is_Left.
    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    frames();
    const auto shown = [&](bool left) { return scrolls[left]->node().get<Engine::Drawable>()->enabled(); };
    EXPECT_FALSE(shown(true));
    EXPECT_TRUE(shown(false));
    EXPECT_EQ(offset(true), (Engine::Vec2{0, 0})) << "the hidden side stands still";
    EXPECT_NE(offset(false), right);

    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, false);
    // 200 degrees on since its last measure (the break froze it at 0): taken the short way, 160 back.
    spin(*references[true], true, 200);
    // Only the left side is repaired, so the right one, broken just before, must stay hidden.
    hull->broadcast(Tank_Messages::Track_Repaired_Linkage, true);
    frames();
    EXPECT_TRUE(shown(true));
    EXPECT_FALSE(shown(false));
    EXPECT_NEAR(scrolls[true]->Delta_Ang, 160, 1e-3f);
}

TEST_F(Scroll_Track, RoadWheelTravelBendsItsVertexGroup) {
    frames();
    raise(true, 0, 0.03f);
    raise(true, 1, -0.01f);
    frames();
    const std::vector<Engine::Vec3> v = vertices(true);
    // The expected rise of each vertex: the first pair follows wheel 0, the second pair wheel 1,
    // vertex 4 gets 0.03 - 0.01 = 0.02, and vertex 5 gets nothing.
    const float rise[] = {0.03f, 0.03f, -0.01f, -0.01f, 0.02f, 0};
    for (std::size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].y, restMesh->vertices[i].y + rise[i], 1e-6f);
        EXPECT_EQ(v[i].x, restMesh->vertices[i].x);
        EXPECT_EQ(v[i].z, restMesh->vertices[i].z);
    }
    EXPECT_EQ(vertices(false), restMesh->vertices) << "the other side's wheels did not move";
    EXPECT_EQ(restMesh->vertices[0].y, 0.1f) << "each track bends a copy of its mesh";
    // Exact equality is asked for after the wheels return. Adding and subtracting travel on the
    // already bent mesh could leave rounding errors behind.
    raise(true, 0, 0);
    raise(true, 1, 0);
    frames();
    EXPECT_EQ(vertices(true), restMesh->vertices) << "rebuilt from rest every frame";
}

TEST_F(Scroll_Track, UnseenHullLeavesTextureAndMeshAlone) {
    // A visible frame first, so the copies of material and mesh exist and hold their rest values
    // before the hull goes out of sight.
    frames();
    body->Visible_Flag = false;
    // Were the track still updated, this turn would shift the texture by -0.15 and the raised
    // wheel would lift its vertices by 5 cm.
    spin(*references[true], true, 30);
    raise(true, 0, 0.05f);
    frames(2);
    EXPECT_EQ(offset(true), (Engine::Vec2{0, 0}));
    EXPECT_EQ(vertices(true), restMesh->vertices);
}

TEST_F(Scroll_Track, MissingWheelsRemoveTheComponentsWithAnError) {
    // Each side gets one fault: the left a reference name that matches no wheel, the right a
    // second anchor with neither pointer nor name.
    scrolls[true]->Reference_Name = "Nowhere";
    // The nodes are taken now, because the components that lead to them are about to be removed.
    Engine::Node& left = scrolls[true]->node();
    Engine::Node& right = scrolls[false]->node();
    right.get<Track_Deform_CS>()->Anchor_Names[1] = "";
    frames();
    EXPECT_TRUE(logged(Engine::LogLevel::Error, "'Reference wheel' for Scroll_Track cannot be found."));
    EXPECT_TRUE(logged(Engine::LogLevel::Error, "Anchor wheels of Scroll Track are not assigned."));
    frames();
    EXPECT_EQ(left.get<Track_Scroll_CS>(), nullptr);
    EXPECT_EQ(right.get<Track_Deform_CS>(), nullptr);
    raise(false, 0, 0.05f);
    frames();
    // Read through the MeshHolder, since vertices() goes through the deform component, which no
    // longer exists on this side.
    EXPECT_EQ(right.get<Engine::MeshHolder>()->mesh->vertices, restMesh->vertices);
}

} // namespace

// The scroll tracks the builder makes: each road wheel's vertex group is the belt round that wheel's bottom
// and follows it, the texture runs along the belt and scrolls rearward under a tank driving forward at the
// ground's speed, a tank with both kinds switches between them, and bad records.

#include "Track_Fixture.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "game/mobility/Create_ScrollTrack_CS.h"
#include "game/tracks/Track_Deform_CS.h"
#include "game/tracks/Track_LOD_Control_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

#include <set>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Scroll_Track = Track_World;

// A wheel's centre in the track object's axes.
Engine::Vec3 centreIn(const Engine::Node& track, const Engine::Node& wheel) {
    return track.transform().inverseTransformPoint(wheel.transform().position());
}

TEST_F(Scroll_Track, EachRoadWheelsGroupIsTheBeltRoundItsBottom) {
    for (const char* name : {"Light_Tank", "Heavy_Tank"}) {
        SCOPED_TRACE(name);
        const auto tmpl = rt.assets().find<Engine::Template>(std::string("tanks/") + name);
        ASSERT_NE(tmpl, nullptr);
        EXPECT_EQ(rt.log().errorCount(), 0);
        EXPECT_EQ(rt.log().warningCount(), 0);
        Engine::Node* mainBody = tmpl->root()->findChild("MainBody");
        for (bool left : {true, false}) {
            SCOPED_TRACE(left ? "left" : "right");
            Engine::Node* track = mainBody->findChild(left ? "ScrollTrack_L" : "ScrollTrack_R");
            ASSERT_NE(track, nullptr);
            const auto* record = track->get<Create_ScrollTrack_CS>();
            const auto* holder = track->get<Engine::MeshHolder>();
            const auto* deform = track->get<Track_Deform_CS>();
            ASSERT_TRUE(record && holder && holder->mesh && deform && track->get<Engine::Drawable>());
            EXPECT_NE(holder->mesh->name, " Instance") << "a mesh of its own, not an unsaved one";
            const Engine::Mesh& mesh = *holder->mesh;
            EXPECT_EQ(deform->Initial_Vertices, mesh.vertices);

            // The anchors are the side's road wheels, in order, at their built travel.
            const auto* roadGroup = mainBody->findChild("RoadWheel");
            const int wheels =
                static_cast<int>(roadGroup->transform().childCount()) / 4; // arms and wheels, 2 sides
            ASSERT_EQ(deform->Anchor_Array.size(), static_cast<std::size_t>(wheels));
            ASSERT_EQ(deform->Movable_Vertices_List.size(), deform->Anchor_Array.size());
            std::set<int> seen;
            for (int i = 0; i < wheels; ++i) {
                const std::string wheelName =
                    std::string("RoadWheel_") + (left ? "L_" : "R_") + std::to_string(i + 1);
                SCOPED_TRACE(wheelName);
                const Engine::Node* wheel = deform->Anchor_Array[i].get();
                ASSERT_EQ(wheel, roadGroup->findChild(wheelName));
                EXPECT_EQ(deform->Anchor_Names[i], wheelName);
                EXPECT_EQ(deform->Anchor_Parent_Names[i], "RoadWheel");
                EXPECT_FLOAT_EQ(deform->Initial_Pos_Array[i], wheel->transform().localPosition().x);
                const Engine::Vec3 c = centreIn(*track, *wheel);
                const float r = wheel->get<Engine::SphereShape>()->radius();
                const std::vector<int>& group = deform->Movable_Vertices_List[i].intArray;
                ASSERT_FALSE(group.empty());
                for (int v : group) {
                    EXPECT_TRUE(seen.insert(v).second) << "vertex " << v << " is in two groups";
                    const Engine::Vec3 p = mesh.vertices.at(v);
                    EXPECT_LT(std::hypot(p.y - c.y, p.z - c.z), r + record->Height * 0.5f + 0.02f) << v;
                    EXPECT_LT(p.y, c.y + 0.02f) << v << ": round the wheel's bottom";
                }
                // Every vertex of the belt right under the wheel is in its group.
                for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
                    const Engine::Vec3 p = mesh.vertices[v];
                    if (std::fabs(p.z - c.z) < 0.2f * r && p.y < c.y - 0.5f * r) {
                        EXPECT_TRUE(std::find(group.begin(), group.end(), static_cast<int>(v)) != group.end())
                            << "vertex " << v << " under the wheel";
                    }
                }
            }
        }
    }
}

// Along the bottom run the texture's u grows towards the front, a whole number of repeats closes the loop,
// and driving forward the offset grows, so the links drawn on it move back under the tank, as fast as the
// ground.
TEST_F(Scroll_Track, TheTextureRunsAlongTheBeltAndScrollsBackAsTheTankGoesForward) {
    loadTank("Light_Tank");
    for (bool left : {true, false}) {
        Engine::Node* track = hull->findChild(left ? "ScrollTrack_L" : "ScrollTrack_R");
        ASSERT_NE(track, nullptr);
        const Engine::Mesh& mesh = *track->get<Engine::MeshHolder>()->mesh;
        // The outer face of the bottom run: its normal points down.
        std::vector<std::pair<float, float>> zu;
        float lowest = 1e9f;
        for (const Engine::Vec3& p : mesh.vertices)
            lowest = std::min(lowest, p.y);
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
            if (mesh.normals[v].y < -0.99f && mesh.vertices[v].y < lowest + 0.005f)
                zu.push_back({mesh.vertices[v].z, mesh.uv[v].x});
        ASSERT_GT(zu.size(), 8u);
        std::sort(zu.begin(), zu.end());
        for (std::size_t i = 1; i < zu.size(); ++i)
            if (zu[i].first > zu[i - 1].first + 1e-4f) {
                EXPECT_GT(zu[i].second, zu[i - 1].second) << "u grows towards the front at z " << zu[i].first;
            }
        float most = 0;
        for (const Engine::Vec2& uv : mesh.uv)
            most = std::max(most, uv.x);
        EXPECT_NEAR(most, std::round(most), 1e-3f) << "the loop holds a whole number of repeats";
    }

    run(1.0f);
    demand(0, 0.2f);
    run(1.0f);
    auto offsets = [&] {
        std::vector<float> u;
        for (const char* n : {"ScrollTrack_L", "ScrollTrack_R"})
            u.push_back(
                hull->findChild(n)->get<Track_Scroll_CS>()->Scrolled_Material()->textureOffset("_BaseMap").x);
        return u;
    };
    const std::vector<float> before = offsets();
    const Engine::Vec3 start = position();
    run(2.0f);
    const std::vector<float> after = offsets();
    const float travelled = Engine::dot(position() - start, forward());
    ASSERT_GT(travelled, 1.0f);
    for (int s = 0; s < 2; ++s) {
        Engine::Node* track = hull->findChild(s == 0 ? "ScrollTrack_L" : "ScrollTrack_R");
        // Metres of belt per unit of u: the reference wheel turns Scroll_Rate of u per degree, and a degree
        // is that much ground under it.
        const auto* scroll = track->get<Track_Scroll_CS>();
        const float metresPerU = Engine::kDeg2Rad *
                                 scroll->Reference_Wheel->get<Engine::SphereShape>()->radius() /
                                 scroll->Scroll_Rate;
        const float belt = (after[s] - before[s]) * metresPerU;
        std::printf("%s scroll track: %.3f m of belt for %.3f m of ground\n", s == 0 ? "left" : "right", belt,
                    travelled);
        EXPECT_NEAR(belt, travelled, travelled * 0.05f);
    }
}

// On the road wheels' travel the belt keeps its place on each wheel: the belt's lowest point under a wheel
// stays as far below the wheel's centre as it was built, however far the wheel has gone up or down.
TEST_F(Scroll_Track, TheBeltFollowsEachRoadWheelUpAndDown) {
    loadTank("Light_Tank");
    run(1.0f);
    demand(0, 1);
    run(2.0f);
    demand(0, 0); // braking pitches the hull: the front wheels go up, the rear ones down
    float travel = 0, worst = 0;
    run(0.5f, [&] {
        for (const char* n : {"ScrollTrack_L", "ScrollTrack_R"}) {
            Engine::Node* track = hull->findChild(n);
            const auto* deform = track->get<Track_Deform_CS>();
            const Engine::Mesh& now = *deform->Deformed_Mesh();
            for (std::size_t i = 0; i < deform->Anchor_Array.size(); ++i) {
                const Engine::Node& wheel = *deform->Anchor_Array[i];
                travel = std::max(
                    travel, std::fabs(wheel.transform().localPosition().x - deform->Initial_Pos_Array[i]));
                // Where the wheel is now and where it was built, in the track's axes.
                const Engine::Vec3 c = centreIn(*track, wheel);
                const float built =
                    c.y - (wheel.transform().localPosition().x - deform->Initial_Pos_Array[i]);
                float lowNow = 1e9f, lowBuilt = 1e9f;
                for (int v : deform->Movable_Vertices_List[i].intArray) {
                    lowNow = std::min(lowNow, now.vertices[v].y);
                    lowBuilt = std::min(lowBuilt, deform->Initial_Vertices[v].y);
                }
                worst = std::max(worst, std::fabs((c.y - lowNow) - (built - lowBuilt)));
            }
        }
    });
    std::printf("road wheels travelled up to %.1f mm; the belt kept its place on them within %.2f mm\n",
                travel * 1000, worst * 1000);
    EXPECT_GT(travel, 0.01f) << "the wheels did move";
    EXPECT_LT(worst, 0.001f);
}

TEST_F(Scroll_Track, ATankWithBothKindsSwitchesBetweenThem) {
    const auto tmpl = rt.assets().find<Engine::Template>("tanks/Heavy_Tank");
    ASSERT_NE(tmpl, nullptr);
    Engine::Node* mainBody = tmpl->root()->findChild("MainBody");
    const auto* lod = mainBody->get<Track_LOD_Control_CS>();
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->Static_Track.get(), mainBody->findChild("Track"));
    EXPECT_EQ(lod->Scroll_Track_L.get(), mainBody->findChild("ScrollTrack_L"));
    EXPECT_EQ(lod->Scroll_Track_R.get(), mainBody->findChild("ScrollTrack_R"));
    for (const char* name : {"Light_Tank", "Medium_Tank"})
        EXPECT_EQ(rt.assets()
                      .find<Engine::Template>(std::string("tanks/") + name)
                      ->root()
                      ->findChild("MainBody")
                      ->get<Track_LOD_Control_CS>(),
                  nullptr)
            << name << " has one kind only";
}

TEST_F(Scroll_Track, BadRecordsNameTheFileAndTheFieldAndMakeNoTrack) {
    const std::string tank =
        R"({"objects": [{"name": "Tank", "children": [{"name": "MainBody", "position": [0, 0.9, 0],
        "components": [{"class": "Hull_Recipe_CS"}, {"class": "MainBody_Setting_CS"}],
        "children": [
          {"name": "RoadWheel", "position": [0, -0.35, 1.5], "components": [{"class": "Create_RoadWheel_CS", "fields": {"Num": 3}}]},
          {"name": "SprocketWheel", "position": [0, -0.2, 2.0], "components": [{"class": "Create_SprocketWheel_CS"}]},
          {"name": "Scroll", "components": [{"class": "Create_ScrollTrack_CS", "fields": {FIELDS}}]}]}]}]})";
    struct Case {
        const char* fields;
        const char* logged;
    };
    const Case cases[] = {
        {R"("Guide_Line_Top": -0.1)", "Create_ScrollTrack_CS.Guide_Line_Top"},
        {R"("Position_Array": [[0, 0, 1], [0, 0, -1]], "Radius_Array": [0.3])",
         "Create_ScrollTrack_CS.Radius_Array"},
        {R"("Position_Array": [[0, 0, 1], [0, 0, -1]], "Radius_Array": [0.3, 0.01],
            "Start_Angle_Array": [270, 90], "End_Angle_Array": [90, 270])",
         "Create_ScrollTrack_CS.Radius_Array[1]"},
        {R"("Position_Array": [[0, 0, -1], [0, 0, 1]], "Radius_Array": [0.3, 0.3],
            "Start_Angle_Array": [90, 270], "End_Angle_Array": [270, 90])",
         "Create_ScrollTrack_CS.Position_Array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string text = tank;
        text.replace(text.find("FIELDS"), 6, c.fields);
        rt.log().clearLines();
        Engine::Template tmpl("Bad_Scroll");
        ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), text, "Bad_Scroll.json"));
        const int before = rt.log().errorCount();
        EXPECT_EQ(Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Bad_Scroll.json"), 1);
        EXPECT_EQ(rt.log().errorCount() - before, 1);
        bool named = false;
        for (const Engine::LogLine& l : rt.log().lines())
            named = named || (l.level == Engine::LogLevel::Error &&
                              l.text.find("Bad_Scroll.json") != std::string::npos &&
                              l.text.find(c.logged) != std::string::npos);
        EXPECT_TRUE(named) << "an error naming the file and " << c.logged;
        Engine::Node* mainBody = tmpl.root()->findChild("MainBody");
        EXPECT_NE(mainBody->findChild("RoadWheel/RoadWheel_L_3"), nullptr) << "the rest is built";
        Engine::Node* scroll = mainBody->findChild("Scroll");
        ASSERT_NE(scroll, nullptr) << "left as it was";
        EXPECT_EQ(scroll->get<Engine::MeshHolder>(), nullptr);
        EXPECT_EQ(scroll->get<Track_Scroll_CS>(), nullptr);
    }
}

} // namespace

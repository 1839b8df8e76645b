// The builder's looks: every shape is closed and faces outward (the renderer culls back faces), wheels are as
// wide as the tracks read them, the two sides' links mirror each other, the shaped hull has the recipe's
// size and a bad shape is logged; the tank paints and part textures tile without a seam.

#include "Tank_Fixture.h"
#include "builder/Procedural_Mesh.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/ProceduralTextures.h"

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Builder;
using Engine::Vec3;

using Key = std::tuple<long, long, long>;
Key keyOf(const Vec3& v) {
    return {std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4)};
}

// Closed and wound outward: every edge is crossed once each way (the shells' edges pair up), the triangles
// face the way of their vertices' normals, and the volume they enclose counts positive.
void expectClosedAndOutward(const Engine::Mesh& mesh, const std::string& what) {
    ASSERT_FALSE(mesh.indices.empty()) << what;
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size()) << what;
    ASSERT_EQ(mesh.uv.size(), mesh.vertices.size()) << what;
    std::map<std::pair<Key, Key>, int> edges;
    double volume = 0;
    int againstNormals = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const std::uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const Vec3 a = mesh.vertices.at(i[0]), b = mesh.vertices.at(i[1]), c = mesh.vertices.at(i[2]);
        const Vec3 n = Engine::cross(b - a, c - a);
        if (Engine::lengthSquared(n) < 1e-14f) continue; // a sliver adds no surface
        for (int k = 0; k < 3; ++k)
            if (Engine::dot(n, mesh.normals[i[k]]) <= 0) ++againstNormals;
        volume += Engine::dot(a, Engine::cross(b, c)) / 6.0;
        for (int k = 0; k < 3; ++k) {
            const Key p = keyOf(mesh.vertices[i[k]]), q = keyOf(mesh.vertices[i[(k + 1) % 3]]);
            ++edges[{p, q}];
            --edges[{q, p}];
        }
    }
    int unpaired = 0;
    for (const auto& [edge, balance] : edges)
        if (balance != 0) ++unpaired;
    EXPECT_EQ(unpaired, 0) << what << ": edges crossed more often one way than the other";
    EXPECT_EQ(againstNormals, 0) << what << ": triangles wound against their normals";
    EXPECT_GT(volume, 0) << what;
}

Hull_Shape mediumShape() {
    Hull_Shape s;
    s.Length = 5.8f;
    s.Lower_Width = 1.9f;
    s.Upper_Width = 3.2f;
    s.Deck_Width = 2.9f;
    s.Bottom = -0.42f;
    s.Fender = 0.38f;
    s.Deck = 0.72f;
    s.Fender_Length = 6.9f;
    return s;
}

TEST(Tank_Looks, EveryShapeIsClosedAndFacesOutward) {
    const Turret_Ring ring{{0, 0.72f, 0.2f}, 0.85f, 0.1f};
    struct Case {
        std::string what;
        std::shared_ptr<Engine::Mesh> mesh;
    };
    const Case cases[] = {
        {"shaped hull with its ring", Make_Hull(mediumShape(), ring)},
        {"turret ring", Make_Turret_Ring(ring)},
        {"road wheel", Make_Wheel(Wheel_Style::Road, 0.25f, 0.25f)},
        {"support wheel", Make_Wheel(Wheel_Style::Support, 0.16f, 0.25f)},
        {"idler", Make_Wheel(Wheel_Style::Idler, 0.3f, 0.25f)},
        {"sprocket", Make_Wheel(Wheel_Style::Sprocket, 0.35f, 0.25f)},
        {"left link", Make_Track_Link(0.16f, 0.52f, 0.05f, true, false)},
        {"right second link", Make_Track_Link(0.16f, 0.52f, 0.05f, false, true)},
        {"pin", Make_Track_Pin(0.55f, 0.011f)},
        {"box", Make_Box({3.2f, 1.1f, 6.4f}, {0, 0.4f, -0.3f})},
    };
    for (const Case& c : cases)
        expectClosedAndOutward(*c.mesh, c.what);
}

// The track components and the lost-track collider read a wheel's radius as the X extent of its mesh.
TEST(Tank_Looks, WheelsReachTheirRadiusAlongXAndNoFurther) {
    for (Wheel_Style style :
         {Wheel_Style::Road, Wheel_Style::Support, Wheel_Style::Idler, Wheel_Style::Sprocket}) {
        const auto mesh = Make_Wheel(style, 0.3f, 0.25f);
        SCOPED_TRACE(mesh->name);
        const Engine::Aabb& b = mesh->bounds();
        EXPECT_NEAR(b.extents.x, 0.3f, 0.003f);
        EXPECT_LE(b.extents.z, 0.3f + 1e-5f);
        EXPECT_NEAR(b.center.x, 0, 1e-4f);
        EXPECT_GT(b.max().y, 0.125f) << "the hub stands out of the outer face (+Y)";
    }
}

// One link shape per side: the right link is the left one seen in a mirror (its end connector on the right).
TEST(Tank_Looks, TheTwoSidesLinksMirrorEachOther) {
    for (bool second : {false, true}) {
        const auto l = Make_Track_Link(0.16f, 0.52f, 0.05f, true, second);
        const auto r = Make_Track_Link(0.16f, 0.52f, 0.05f, false, second);
        std::set<Key> left, mirrored;
        for (const Vec3& v : l->vertices)
            left.insert(keyOf(v));
        for (const Vec3& v : r->vertices)
            mirrored.insert(keyOf({-v.x, v.y, v.z}));
        EXPECT_EQ(left, mirrored) << (second ? "second shape" : "first shape");
        EXPECT_FALSE(left.empty());
        std::set<Key> right;
        for (const Vec3& v : r->vertices)
            right.insert(keyOf(v));
        EXPECT_NE(left, right) << "the sides differ";
    }
    // The alternating shape is another shape, of the same pitch.
    const auto a = Make_Track_Link(0.16f, 0.52f, 0.05f, true, false);
    const auto b = Make_Track_Link(0.16f, 0.52f, 0.05f, true, true);
    EXPECT_NE(a->vertices.size(), b->vertices.size());
    EXPECT_NEAR(a->bounds().size().z, b->bounds().size().z, 1e-4f);
}

using Hull_Look = Testing::Tank_World;

TEST_F(Hull_Look, AShapedHullHasTheRecipesSizeAndABadShapeKeepsTheBox) {
    const auto tmpl = rt.assets().find<Engine::Template>("tanks/Medium_Tank");
    ASSERT_NE(tmpl, nullptr);
    const Engine::Mesh& hull = *tmpl->root()->findChild("MainBody")->get<Engine::MeshHolder>()->mesh;
    const Engine::Aabb& b = hull.bounds();
    EXPECT_NEAR(b.size().x, 3.2f, 0.01f) << "Upper_Width";
    EXPECT_NEAR(b.size().z, 6.9f + 0.2f, 0.15f) << "the fenders and their guards";
    EXPECT_NEAR(b.max().y, 0.72f + 0.1f, 0.01f) << "the deck and the turret ring on it";
    EXPECT_NEAR(b.min().y, -0.42f, 0.01f) << "the belly";

    const char* text = R"({"objects": [{"name": "Tank", "children": [{"name": "MainBody",
        "components": [{"class": "Hull_Recipe_CS", "fields": {"Shape": {"Length": 5, "Deck": -1, "Bottom": -0.4}}},
                       {"class": "MainBody_Setting_CS"}]}]}]})";
    Engine::Template bad("Bad_Hull");
    ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(bad.container(), text, "Bad_Hull.json"));
    rt.log().clearLines();
    ASSERT_EQ(Builder::Assemble_Tanks(bad.container(), *bad.root(), rt.log(), "Bad_Hull.json"), 1);
    bool named = false;
    for (const Engine::LogLine& l : rt.log().lines())
        named = named ||
                (l.level == Engine::LogLevel::Error && l.text.find("Bad_Hull.json") != std::string::npos &&
                 l.text.find("Hull_Recipe_CS.Shape.Deck") != std::string::npos);
    EXPECT_TRUE(named);
    const auto& mesh = bad.root()->findChild("MainBody")->get<Engine::MeshHolder>()->mesh;
    EXPECT_EQ(mesh->name.rfind("Builder_Box", 0), 0u) << "the box stays";
}

// Each paint keeps to its colours, and every texture tiles: the step from the last column (row) to the first
// is no larger than the largest step inside.
TEST(Tank_Looks, PaintsAndPartTexturesKeepTheirColoursAndTileWithoutASeam) {
    struct Case {
        const char* name;
        int width, height;
        std::size_t colours; // 0: not counted
    };
    const Case cases[] = {{"camouflage_forest", 256, 256, 4}, {"camouflage_desert", 256, 256, 3},
                          {"camouflage_winter", 256, 256, 3}, {"two_tone_green", 256, 256, 2},
                          {"two_tone_grey", 256, 256, 2},     {"wheel_parts", 16, 16, 4},
                          {"track_links", 64, 32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Engine::Image image = Engine::proceduralTexture(c.name);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        auto at = [&](int x, int y) {
            const std::uint8_t* p = image.at(x % image.width, y % image.height);
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        std::set<std::array<int, 3>> seen;
        int inside = 0, wrap = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                seen.insert(at(x, y));
                EXPECT_EQ(image.at(x, y)[3], 255);
                for (int k = 0; k < 3; ++k) {
                    // Steps to the right and downwards; those from the last column or row wrap to the first.
                    int& across = x == image.width - 1 ? wrap : inside;
                    across = std::max(across, std::abs(at(x + 1, y)[k] - at(x, y)[k]));
                    int& down = y == image.height - 1 ? wrap : inside;
                    down = std::max(down, std::abs(at(x, y + 1)[k] - at(x, y)[k]));
                }
            }
        if (c.colours) {
            EXPECT_EQ(seen.size(), c.colours);
        }
        EXPECT_LE(wrap, inside);
    }
    // The part bands are flat: rubber, white paint, metal and dark, four columns each.
    const Engine::Image parts = Engine::proceduralTexture("wheel_parts");
    for (int band = 0; band < 4; ++band)
        for (int x = band * 4; x < band * 4 + 4; ++x)
            for (int y = 0; y < 16; ++y)
                EXPECT_EQ(std::memcmp(parts.at(x, y), parts.at(band * 4, 0), 3), 0);
    EXPECT_EQ(parts.at(5, 0)[0], 255) << "paint is white, so the material's colour shows";
    // The scroll track's links repeat every 16 columns along its u.
    const Engine::Image links = Engine::proceduralTexture("track_links");
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 32; ++y)
            EXPECT_EQ(std::memcmp(links.at(x, y), links.at(x + 16, y), 3), 0);
}

} // namespace

// The static tracks the builder lays round the wheels: a closed chain at build time and while the tank
// drives, brakes and pivots; the chain running the way the ground goes under the tank; the links classified
// and linked as the authoring aid does it; and bad records.

#include "Track_Fixture.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshHolder.h"
#include "game/mobility/Create_TrackBelt_CS.h"
#include "game/tracks/Static_Track_Setting_CS.h"
#include "game/tracks/Static_Track_Switch_Mesh_CS.h"
#include "game/tracks/Track_Joint_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Static_Track = Track_World;

// The test reads each tank's template straight from the asset library and runs no physics, so the
// positions, names and pointers it sees are the ones the builder left. It first checks the track
// object and its shared settings, then walks each side's links twice: once for the links
// themselves and the height range, and once for what depends on that range.
TEST_F(Static_Track, EachTankWithOneIsLaidAsAClosedChainOfLinksRoundItsWheels) {
    for (const char* name : {"Medium_Tank", "Heavy_Tank"}) {
        SCOPED_TRACE(name);
        const auto tmpl = rt.assets().find<Engine::Template>(std::string("tanks/") + name);
        ASSERT_NE(tmpl, nullptr);
        EXPECT_EQ(rt.log().errorCount(), 0);
        EXPECT_EQ(rt.log().warningCount(), 0);
        Engine::Node* mainBody = tmpl->root()->findChild("MainBody");
        Engine::Node* track = mainBody->findChild("Track");
        ASSERT_NE(track, nullptr);
        const auto* record = track->get<Create_TrackBelt_CS>();
        const auto* parent = track->get<Static_Track_Parent_CS>();
        ASSERT_NE(record, nullptr) << "the record stays (it removes itself at start)";
        ASSERT_NE(parent, nullptr);
        // A quarter turn about z makes the track's local x point up and its local y point across
        // the hull, while z still runs along it. That is why the checks below read a link's height
        // from localPosition().x and its side from localPosition().y.
        EXPECT_TRUE(
            Engine::approxEqual(track->transform().localRotation(), Engine::Quat::fromEuler(0, 0, 90)))
            << "turned like the wheel groups";

        // Both lists have to come in chain order, each link followed by its front neighbour,
        // because the checks below find neighbours by index alone.
        const std::vector<Engine::Node*> left = trackLinks(*track, true), right = trackLinks(*track, false);
        const std::size_t n = left.size();
        ASSERT_GT(n, 40u);
        EXPECT_EQ(right.size(), n);
        EXPECT_EQ(track->transform().childCount(), 2 * n) << "the track's children are only its links";
        // With an odd count the alternation would break where the loop closes: of 41 links,
        // numbers 0 and 40 would have the same shape and be neighbours, and the Mesh_A and Mesh_B
        // check below would fail there.
        EXPECT_EQ(n % 2, 0u) << "two alternating shapes need an even count";
        // A whole, even number of equal links has to close the loop, so the laid length may differ
        // a little from the pitch asked for. A Spacing of 0.15 would accept lengths from 0.135 to
        // 0.165.
        EXPECT_NEAR(parent->Length, record->Spacing, record->Spacing * 0.1f) << "about the record's pitch";
        EXPECT_FLOAT_EQ(parent->Mass, record->Track_Mass);

        // The reference wheels are the simulated sprockets, and run the track where they meet the ground.
        EXPECT_EQ(parent->Reference_L.get(), mainBody->findChild("SprocketWheel/SprocketWheel_L"));
        EXPECT_EQ(parent->Reference_R.get(), mainBody->findChild("SprocketWheel/SprocketWheel_R"));
        EXPECT_EQ(parent->Reference_Name_L, "SprocketWheel_L");
        EXPECT_EQ(parent->Reference_Parent_Name_R, "SprocketWheel");
        const Engine::Node& sprocket = *parent->Reference_L;
        // Radius_Offset makes up the difference between the half extent of the sprocket's mesh and
        // the radius of its collision sphere. A mesh half extent of 0.30 with a sphere of 0.32
        // would need an offset of 0.02.
        EXPECT_NEAR(sprocket.get<Engine::MeshHolder>()->mesh->bounds().extents.x + parent->Radius_Offset,
                    sprocket.get<Engine::SphereShape>()->radius(), 1e-5f);

        for (bool isLeft : {true, false}) {
            SCOPED_TRACE(isLeft ? "left" : "right");
            const std::vector<Engine::Node*>& links = isLeft ? left : right;
            EXPECT_LT(largestJointGap(*track, isLeft), 0.0005f) << "the links close the loop";
            int types[3] = {0, 0, 0};
            // These start outside any real height, so the first link replaces both. They have to
            // cover the whole loop before the top and bottom runs can be told apart, hence the
            // second pass over the links further down.
            float lowest = 1e9f, highest = -1e9f;
            for (std::size_t k = 0; k < n; ++k) {
                const auto* piece = links[k]->get<Static_Track_Piece_CS>();
                ASSERT_NE(piece, nullptr);
                EXPECT_EQ(piece->Front_Transform.get(), links[(k + 1) % n]);
                // The index is unsigned, so n is added before 1 is taken away. For k = 0 this
                // gives n - 1, the last link, where k - 1 alone would wrap to a huge number. The
                // front index wraps the other way: for k = n - 1 it gives 0.
                EXPECT_EQ(piece->Rear_Transform.get(), links[(k + n - 1) % n]);
                EXPECT_EQ(piece->Front_Script.get(), links[(k + 1) % n]->get<Static_Track_Piece_CS>());
                EXPECT_EQ(piece->Parent_Script.get(), parent);
                EXPECT_EQ(piece->Is_Left, isLeft);
                EXPECT_FLOAT_EQ(piece->Half_Length, parent->Length * 0.5f);
                // The count is of one side's loop, not of all the links under the track object,
                // which number 2 * n.
                EXPECT_EQ(piece->Pieces_Count, static_cast<int>(n));
                // The range is asserted, not merely expected, because Type indexes the three
                // counters just below and a value outside 0 to 2 would write past the array.
                ASSERT_GE(piece->Type, 0);
                ASSERT_LE(piece->Type, 2);
                ++types[piece->Type];
                // A link on a road wheel stores its anchor as two names, not a pointer, so the
                // pair has to lead to a real wheel when joined as a path from the hull.
                if (piece->Type == 1) {
                    EXPECT_EQ(piece->Anchor_Parent_Name, "RoadWheel");
                    EXPECT_NE(mainBody->findChild(piece->Anchor_Parent_Name + "/" + piece->Anchor_Name),
                              nullptr);
                }
                const Engine::Transform& t = links[k]->transform();
                const float yaw = t.localEulerAngles().y;
                // The expected angle comes from the link's yaw, taken as 0 to 360 degrees. A link
                // turned back along the top run, at about 180, gets 180; one on the bottom run
                // gets 0 whether its yaw reads 2 or 358.
                EXPECT_EQ(piece->Invert_Angle, yaw > 90 && yaw < 270 ? 180.0f : 0.0f);
                lowest = std::min(lowest, t.localPosition().x);
                highest = std::max(highest, t.localPosition().x);
                // Both sides at the record's separation; the box a loose link collides with, disabled.
                EXPECT_NEAR(t.localPosition().y, (isLeft ? 0.5f : -0.5f) * record->Distance, 1e-5f);
                const auto* box = links[k]->get<Engine::BoxShape>();
                ASSERT_NE(box, nullptr);
                EXPECT_FALSE(box->enabled());
                // Alternating shapes: each link can take its front neighbour's.
                const auto* swap = links[k]->get<Static_Track_Switch_Mesh_CS>();
                ASSERT_NE(swap, nullptr);
                // Mesh_A is the link's own shape and Mesh_B its front neighbour's. The comparison
                // also covers the joint between the last link and the first, where the alternation
                // has to carry on across the wrap.
                EXPECT_EQ(swap->Mesh_A, links[k]->get<Engine::MeshHolder>()->mesh);
                EXPECT_EQ(swap->Mesh_B, links[(k + 1) % n]->get<Engine::MeshHolder>()->mesh);
                EXPECT_NE(swap->Mesh_A, swap->Mesh_B);
                // With pins, the pin at the front joint, between this link and the next.
                ASSERT_EQ(t.childCount(), record->Use_Joint ? 1u : 0u);
                if (record->Use_Joint) {
                    const auto* pin = t.child(0)->node().get<Track_Joint_CS>();
                    ASSERT_NE(pin, nullptr);
                    EXPECT_EQ(pin->Base_Transform.get(), links[k]);
                    EXPECT_EQ(pin->Front_Transform.get(), links[(k + 1) % n]);
                    // The pin sits at the joint, which is half a link ahead of the link's middle,
                    // so its offset equals the piece's Half_Length.
                    EXPECT_FLOAT_EQ(pin->Joint_Offset, piece->Half_Length);
                }
            }
            EXPECT_GT(types[0], 0) << "on the sprocket, idler and support wheels";
            EXPECT_GT(types[1], 0) << "on the road wheels";
            EXPECT_GT(types[2], 0) << "between them";
            // The bottom run's links face forward, the top run's back.
            for (Engine::Node* link : links) {
                const Engine::Transform& t = link->transform();
                // A band of one centimetre picks out the links level with the lowest one and
                // leaves out those already climbing round the end wheels. The band below the
                // highest link does the same for the top run.
                if (t.localPosition().x < lowest + 0.01f) {
                    EXPECT_EQ(link->get<Static_Track_Piece_CS>()->Invert_Angle, 0.0f) << link->name();
                }
                if (t.localPosition().x > highest - 0.01f) {
                    EXPECT_EQ(link->get<Static_Track_Piece_CS>()->Invert_Angle, 180.0f) << link->name();
                }
            }
        }
    }
}

// The authoring aid's own operations, on the built links with the wheels' colliders in the world, find the
// same types, anchors and neighbours that the builder gave them.
TEST_F(Static_Track, LinksAreClassifiedAsTheAuthoringAidClassifiesThem) {
    for (const char* name : {"Medium_Tank", "Heavy_Tank"}) {
        SCOPED_TRACE(name);
        // The tank is loaded into the running world here, not read as a template, because the aid
        // finds the wheels through their colliders.
        loadTank(name);
        Engine::Node* track = hull->findChild("Track");
        ASSERT_NE(track, nullptr);
        auto* parent = track->get<Static_Track_Parent_CS>();
        std::vector<Engine::Node*> links = trackLinks(*track, true);
        const std::vector<Engine::Node*> right = trackLinks(*track, false);
        links.insert(links.end(), right.begin(), right.end());
        // The aid goes on every link of both sides before the single frame below, so that one
        // frame classifies them all against the same wheel positions.
        for (Engine::Node* link : links)
            link->add<Static_Track_Setting_CS>()->Use_2ndPiece = true;
        // The aid classifies its link in its frame call; with the time held, on the wheels as they were
        // built.
        rt.clock().setTimeScale(0);
        rt.frame(kStep);
        int compared = 0;
        for (Engine::Node* link : links) {
            // This adds the aid's own piece to a link that already carries the builder's. The link
            // then holds two, in the order they were added: the built one first and the aid's
            // second. The count is asserted before either is indexed.
            link->get<Static_Track_Setting_CS>()->Set_Child_Scripts(parent);
            std::vector<Static_Track_Piece_CS*> pieces;
            link->getAll(pieces);
            ASSERT_EQ(pieces.size(), 2u);
            const Static_Track_Piece_CS &built = *pieces[0], &aid = *pieces[1];
            EXPECT_EQ(aid.Type, built.Type) << link->name();
            EXPECT_EQ(aid.Anchor_Name, built.Anchor_Name) << link->name();
            EXPECT_EQ(aid.Anchor_Parent_Name, built.Anchor_Parent_Name) << link->name();
            EXPECT_EQ(aid.Front_Transform.get(), built.Front_Transform.get()) << link->name();
            EXPECT_EQ(aid.Rear_Transform.get(), built.Rear_Transform.get()) << link->name();
            EXPECT_EQ(aid.Is_Left, built.Is_Left) << link->name();
            EXPECT_EQ(aid.Invert_Angle, built.Invert_Angle) << link->name();
            EXPECT_FLOAT_EQ(aid.Half_Length, built.Half_Length) << link->name();
            EXPECT_EQ(aid.Pieces_Count, built.Pieces_Count) << link->name();
            ++compared;
        }
        EXPECT_EQ(compared, static_cast<int>(links.size()));
    }
}

// Driving, braking and pivoting bend the chain on the road wheels; it stays closed, each link's joints within
// a few millimetres of its neighbours'.
TEST_F(Static_Track, TheChainStaysClosedWhileTheTankDrivesBrakesAndPivots) {
    // The last phase asks for a turn with no forward demand, so pivot turns have to be allowed on
    // this tank.
    loadTank("Medium_Tank", [&] { drive->Allow_Pivot_Turn = true; });
    run(1.0f);
    struct Phase {
        const char* what;
        float horizontal, vertical, seconds;
    };
    // The phases run one after another on the same tank without a reload, so their order matters:
    // "braking" is a zero demand that brakes only because three seconds of driving come before it,
    // and reversing starts from what braking left.
    const Phase phases[] = {{"settled", 0, 0, 0.5f},
                            {"driving forward", 0, 1, 3.0f},
                            {"braking", 0, 0, 1.0f},
                            {"reversing", 0, -1, 2.0f},
                            {"pivoting", 1, 0, 3.0f}};
    for (const Phase& p : phases) {
        demand(p.horizontal, p.vertical);
        run(p.seconds);
        for (bool left : {true, false}) {
            // The gap is measured once at the end of each phase, not as the largest value during
            // it. The limit below is 4 mm, against the 0.5 mm allowed for a chain as built, since
            // the moving wheels bend the run.
            const float gap = restingJointGap(left);
            std::printf("%s, %s track: joints apart by up to %.2f mm\n", p.what, left ? "left" : "right",
                        gap * 1000);
            EXPECT_LT(gap, 0.004f) << p.what << (left ? ", left" : ", right");
        }
    }
}

// Forward, the ground runs back under the tank: the bottom run's links slide towards their rear neighbours
// (the slide rate grows) on both sides, as far as the tank goes; backwards the other way.
TEST_F(Static_Track, TheBottomRunMovesWithTheGroundOnBothSides) {
    loadTank("Medium_Tank");
    Engine::Node* track = hull->findChild("Track");
    auto* parent = track->get<Static_Track_Parent_CS>();
    // This is checked before the tank moves, as it gives the slide rate its meaning: a growing
    // rate carries a link towards its rear neighbour, which is rearward only if that neighbour
    // lies behind it.
    for (bool left : {true, false})
        for (Engine::Node* link : trackLinks(*track, left)) {
            const auto* piece = link->get<Static_Track_Piece_CS>();
            // Only links on road wheels are sure to lie on the bottom run. On the top run the
            // chain goes the other way and a link's rear neighbour lies ahead of it, so the other
            // types are passed over.
            if (piece->Type != 1) continue;
            EXPECT_LT(piece->Rear_Transform->transform().localPosition().z,
                      link->transform().localPosition().z)
                << link->name() << ": a link on the bottom run has its rear neighbour behind it";
        }
    run(1.0f);
    for (float vertical : {0.1f, -0.1f}) {
        SCOPED_TRACE(vertical > 0 ? "forward" : "backward");
        demand(0, vertical);
        run(1.0f);
        // The first second under the new demand is left out, so the tank is already moving the
        // right way. The start position and the starting rates are read at the same moment, so
        // that hull and track distances cover the same three seconds.
        const Engine::Vec3 start = position();
        float previous[2] = {parent->Rate_L, parent->Rate_R}, slid[2] = {0, 0};
        run(3.0f, [&] {
            const float now[2] = {parent->Rate_L, parent->Rate_R};
            for (int s = 0; s < 2; ++s) {
                // The rate is a fraction of one link and wraps round, so the steps are unwrapped
                // before they are summed. From 0.95 to 0.05 the difference is -0.9, which becomes
                // 0.1 forward; from 0.05 to 0.95 it is 0.9, which becomes -0.1. This works only
                // while the track moves less than half a link between two calls.
                float d = now[s] - previous[s];
                if (d > 0.5f) d -= 1; // wrapped past a whole link
                if (d < -0.5f) d += 1;
                slid[s] += d;
                previous[s] = now[s];
            }
        });
        // The distance is signed along the hull's forward axis, so reversing gives a negative
        // value and the slide has to match it in direction as well as in size.
        const float travelled = Engine::dot(position() - start, forward());
        std::printf("%s: hull %.3f m, left track %.3f m, right track %.3f m\n",
                    vertical > 0 ? "forward" : "back", travelled, slid[0] * parent->Length,
                    slid[1] * parent->Length);
        // The tolerance below is 6% of the distance, so a tank that hardly moved would leave
        // almost no margin and prove little. At 1 m it is 6 cm.
        ASSERT_GT(std::fabs(travelled), 1.0f);
        for (int s = 0; s < 2; ++s)
            EXPECT_NEAR(slid[s] * parent->Length, travelled, std::fabs(travelled) * 0.06f)
                << (s == 0 ? "left" : "right");
    }
}

// Bad values in a track record are logged with the file and the field; the rest of the tank is built and the
// track is not laid.
TEST_F(Static_Track, BadRecordsNameTheFileAndTheFieldAndLeaveTheTrackUnlaid) {
    // FIELDS and STATIC are placeholders, and the text is not valid JSON until both are replaced.
    // The wheel groups are good records, so the errors counted below can be put down to the belt.
    const std::string tank =
        R"({"objects": [{"name": "Tank", "children": [{"name": "MainBody", "position": [0, 0.9, 0],
        "components": [{"class": "Hull_Recipe_CS"}, {"class": "MainBody_Setting_CS"}],
        "children": [
          {"name": "RoadWheel", "position": [0, -0.35, 1.5], "components": [{"class": "Create_RoadWheel_CS", "fields": {"Num": 3}}]},
          {"name": "SprocketWheel", "position": [0, -0.2, 2.0], "components": [{"class": "Create_SprocketWheel_CS"STATIC}]},
          {"name": "IdlerWheel", "position": [0, -0.2, -2.0], "components": [{"class": "Create_IdlerWheel_CS"STATIC}]},
          {"name": "Belt", "components": [{"class": "Create_TrackBelt_CS", "fields": {FIELDS}}]}]}]}]})";
    struct Case {
        const char* fields;
        bool staticEnds;
        const char* logged;
    };
    // Each case spoils one value and leaves the other fields of the belt's record unset, which is
    // why exactly one error is expected. Spacing is tried both far too small and far too large,
    // and the collider case shows that a nested value is reported by its full path.
    const Case cases[] = {
        {R"("Spacing": 0.01)", false, "Create_TrackBelt_CS.Spacing"},
        {R"("Spacing": 5)", false, "Create_TrackBelt_CS.Spacing"},
        {R"("Distance": 0)", false, "Create_TrackBelt_CS.Distance"},
        {R"("Collider_Info": {"center": [0, 0, 0], "size": [0.5, 0, 0.15]})", false,
         "Create_TrackBelt_CS.Collider_Info.size.y"},
        {R"("Joint_Offset": -0.1, "Use_Joint": true)", false, "Create_TrackBelt_CS.Joint_Offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string text = tank;
        text.replace(text.find("FIELDS"), 6, c.fields);
        // STATIC occurs twice, once for each end wheel, so the search repeats until none is left.
        // It ends because neither replacement contains the word in capitals; "Static_Flag" does
        // not match.
        for (std::size_t at; (at = text.find("STATIC")) != std::string::npos;)
            text.replace(at, 6, c.staticEnds ? R"(, "fields": {"Static_Flag": true})" : "");
        rt.log().clearLines();
        Engine::Template tmpl("Bad_Track");
        ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), text, "Bad_Track.json"));
        // The count is taken after loading and before assembly, so the difference below holds only
        // the errors that assembly logged.
        const int before = rt.log().errorCount();
        EXPECT_EQ(Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Bad_Track.json"), 1);
        EXPECT_EQ(rt.log().errorCount() - before, 1);
        bool named = false;
        // One line has to be an error and name both the file and the field. A file name in one
        // line and the field in another would not pass.
        for (const Engine::LogLine& l : rt.log().lines())
            named = named || (l.level == Engine::LogLevel::Error &&
                              l.text.find("Bad_Track.json") != std::string::npos &&
                              l.text.find(c.logged) != std::string::npos);
        EXPECT_TRUE(named) << "an error naming the file and " << c.logged;
        Engine::Node* mainBody = tmpl.root()->findChild("MainBody");
        // Num is 3, so the third left wheel exists only if the whole road wheel group was built in
        // spite of the bad belt.
        EXPECT_NE(mainBody->findChild("RoadWheel/RoadWheel_L_3"), nullptr) << "the rest is built";
        EXPECT_EQ(mainBody->findChild("Belt")->transform().childCount(), 0u) << "no links";
        // A rejected belt keeps its object but gets neither links nor the component that drives
        // them, so no half-made track is left on the tank.
        EXPECT_EQ(mainBody->findChild("Belt")->get<Static_Track_Parent_CS>(), nullptr);
    }
}

} // namespace

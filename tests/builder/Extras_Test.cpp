// What the builder adds to an assembled hull besides its running gear: the camera points, the extra
// collider, the engine sound and the exhaust; in the template, in the live test ground, and against a
// template that brings some of them itself.

#include "Tank_Fixture.h"
#include "builder/Tank_Extras.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"
#include "engine/render/ParticleEffect.h"
#include "game/cameras/Camera_Points_Manager_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Emission_Control_CS.h"
#include "game/mobility/Extra_Collider_CS.h"
#include "game/mobility/Extra_Collider_Collision_Control_CS.h"
#include "game/mobility/Sound_Control_Engine_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Tank_Extras = Tank_World;

// Every trigger call that reaches its object, with the other collider's object.
class Trigger_Probe_CS : public Engine::Component, public Engine::ContactListener {
    OAKRUN_COMPONENT(Trigger_Probe_CS, Engine::Component)
public:
    std::vector<std::string> touched; // paths of the other colliders' objects
    void onTriggerEntered(Engine::Collider& other) override { touched.push_back(other.node().path()); }
    void onTriggerStaying(Engine::Collider& other) override { touched.push_back(other.node().path()); }
};

// The hull's colliders' extent in its axes (the boxes that are not triggers).
struct Box_Extent {
    Engine::Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};
Box_Extent hullExtent(const Engine::Node& hull) {
    Box_Extent e;
    std::vector<Engine::BoxShape*> boxes;
    hull.getAll(boxes);
    for (const Engine::BoxShape* b : boxes) {
        const Engine::Vec3 lo = b->centre() - b->size() * 0.5f, hi = b->centre() + b->size() * 0.5f;
        e.min = {std::min(e.min.x, lo.x), std::min(e.min.y, lo.y), std::min(e.min.z, lo.z)};
        e.max = {std::max(e.max.x, hi.x), std::max(e.max.y, hi.y), std::max(e.max.z, hi.z)};
    }
    return e;
}

std::string pathOf(const std::string& parent, const std::string& name) {
    std::string p = parent;
    p.append("/").append(name);
    return p;
}

TEST_F(Tank_Extras, TheAssembledMediumTankCarriesItsCameraPointsExtraColliderEngineSoundAndExhaust) {
    const auto tmpl = rt.assets().find<Engine::Template>("tanks/Medium_Tank");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(rt.log().warningCount(), 0);
    Engine::Node& mainBody = *tmpl->root()->findChild("MainBody");
    const Box_Extent hullBox = hullExtent(mainBody);
    ASSERT_NEAR(hullBox.max.y, 0.7f, 1e-5f) << "the template's top";

    // Camera points: two markers over the hull and one on the gun, the manager's references on them.
    auto* points = mainBody.get<Camera_Points_Manager_CS>();
    ASSERT_NE(points, nullptr);
    struct Point {
        const char* name;
        const Engine::Handle<Engine::Node>& ref;
    };
    for (const Point& p :
         {Point{"TPV_Point", points->tpvPivotTransform}, Point{"FPV_Point", points->fpvPivotTransform}}) {
        SCOPED_TRACE(p.name);
        Engine::Node* marker = mainBody.findChild(p.name);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->parent(), &mainBody);
        EXPECT_EQ(p.ref.get(), marker);
        EXPECT_GT(marker->transform().localPosition().y, hullBox.max.y) << "over the hull's top";
    }
    const Engine::Vec3 tpv = points->tpvPivotTransform->transform().localPosition();
    const Engine::Vec3 fpv = points->fpvPivotTransform->transform().localPosition();
    EXPECT_NEAR(tpv.y - hullBox.max.y, 1.5f, 1e-4f);
    EXPECT_NEAR(tpv.z, 0, 1e-4f) << "above the centre";
    EXPECT_GT(fpv.z, 0) << "in the front half";
    // The gun camera rides on the cannon, over the barrel's root, so that it turns and tilts with the gun.
    Engine::Node* cannon = mainBody.findChild("Turret/Cannon_Base");
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(points->gunCameraPointTransform.get(), nullptr);
    EXPECT_EQ(points->gunCameraPointTransform->parent(), cannon);
    const Engine::Vec3 gun = points->gunCameraPointTransform->transform().localPosition();
    EXPECT_NEAR(gun.x, 0, 1e-4f);
    EXPECT_GT(gun.y, 0) << "over the barrel";
    EXPECT_GT(gun.z, 0) << "ahead of the cannon's pivot";

    // The extra collider: a trigger on layer 14 from the start, around every hull collider.
    Engine::Node* extra = mainBody.findChild("Extra_Collider");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->layer(), Layer_Settings_CS::Extra_Collider_Layer);
    auto* box = extra->get<Engine::BoxShape>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    const Engine::Vec3 lo = box->centre() - box->size() * 0.5f, hi = box->centre() + box->size() * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        const float l = axis == 0   ? lo.x
                        : axis == 1 ? lo.y
                                    : lo.z,
                    h = axis == 0   ? hi.x
                        : axis == 1 ? hi.y
                                    : hi.z;
        const float hl = axis == 0 ? hullBox.min.x : axis == 1 ? hullBox.min.y : hullBox.min.z;
        const float hh = axis == 0 ? hullBox.max.x : axis == 1 ? hullBox.max.y : hullBox.max.z;
        EXPECT_NEAR(hl - l, 0.1f, 1e-4f) << "axis " << axis;
        EXPECT_NEAR(h - hh, 0.1f, 1e-4f) << "axis " << axis;
    }
    EXPECT_NE(extra->get<Extra_Collider_CS>(), nullptr);
    ASSERT_NE(extra->get<Extra_Collider_Collision_Control_CS>(), nullptr);
    EXPECT_FLOAT_EQ(extra->get<Extra_Collider_Collision_Control_CS>()->Collision_Impact_Force, 500.0f);

    // The engine sound: the built-in loop, and the sprocket wheels by names below the hull.
    Engine::Node* engine = mainBody.findChild("Engine_Sound");
    ASSERT_NE(engine, nullptr);
    auto* source = engine->get<Engine::SoundSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name, "engine_loop");
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->spatial());
    EXPECT_GT(source->maxDistance(), source->minDistance());
    auto* sound = engine->get<Sound_Control_Engine_CS>();
    ASSERT_NE(sound, nullptr);
    Engine::Node* left = mainBody.findChild(pathOf(sound->Reference_Parent_Name_L, sound->Reference_Name_L));
    Engine::Node* right = mainBody.findChild(pathOf(sound->Reference_Parent_Name_R, sound->Reference_Name_R));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->path(), "Medium_Tank/MainBody/SprocketWheel/SprocketWheel_L");
    EXPECT_EQ(right->path(), "Medium_Tank/MainBody/SprocketWheel/SprocketWheel_R");

    // The exhaust: at the back of the top, blowing up and back, reading the hull's own body.
    Engine::Node* exhaust = mainBody.findChild("Exhaust");
    ASSERT_NE(exhaust, nullptr);
    EXPECT_NEAR(exhaust->transform().localPosition().y, hullBox.max.y, 1e-4f);
    EXPECT_LT(exhaust->transform().localPosition().z, hullBox.min.z + 0.5f);
    const Engine::Vec3 blow = exhaust->transform().localRotation() * Engine::Vec3{0, 0, 1};
    EXPECT_GT(blow.y, 0.5f);
    EXPECT_LT(blow.z, -0.5f);
    ASSERT_NE(exhaust->get<Engine::ParticleEffect>(), nullptr);
    EXPECT_TRUE(exhaust->get<Engine::ParticleEffect>()->looping);
    auto* emission = exhaust->get<Emission_Control_CS>();
    ASSERT_NE(emission, nullptr);
    EXPECT_EQ(emission->Reference_Rigidbody.get(), mainBody.get<Engine::Body>());
    EXPECT_EQ(emission->Emission_Type, 1) << "over distance";
    EXPECT_NEAR(emission->Curve.evaluate(0), 0.1f, 1e-5f);
    EXPECT_NEAR(emission->Curve.evaluate(1), 1.0f, 1e-5f);
    EXPECT_NEAR(emission->Curve.evaluate(0.5f), 0.55f, 1e-4f) << "a straight line";
}

// In the live test ground the copies point at the copies, the components find what they need without a
// word in the log, and driving raises the engine's pitch and blows smoke.
TEST_F(Tank_Extras, InTheLiveTankTheReferencesResolveAndFollowTheDriving) {
    load();
    auto* points = hull->get<Camera_Points_Manager_CS>();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->tpvPivotTransform.get(), hull->findChild("TPV_Point")) << "the copy's own marker";
    EXPECT_EQ(points->fpvPivotTransform.get(), hull->findChild("FPV_Point"));
    EXPECT_EQ(points->gunCameraPointTransform.get(),
              hull->findChild("Turret/Turret_Base/Cannon_Base/Gun_Camera_Point"));

    run(1.0f);
    for (const char* refused : {"'Reference Rigidbody' for the engine sound cannot be found.",
                                "'Reference_Rigidbody' is not assigned in"})
        for (const Engine::LogLine& l : rt.log().lines())
            EXPECT_EQ(l.text.find(refused), std::string::npos) << l.text;
    Engine::Node* engine = hull->findChild("Engine_Sound");
    ASSERT_NE(engine, nullptr);
    auto* sound = engine->get<Sound_Control_Engine_CS>();
    ASSERT_NE(sound, nullptr) << "kept: its references were found";
    EXPECT_EQ(sound->Left_Reference_Rigidbody.get(),
              hull->findChild("SprocketWheel/SprocketWheel_L")->get<Engine::Body>());
    EXPECT_EQ(sound->Right_Reference_Rigidbody.get(),
              hull->findChild("SprocketWheel/SprocketWheel_R")->get<Engine::Body>());
    Engine::Node* exhaust = hull->findChild("Exhaust");
    ASSERT_NE(exhaust, nullptr) << "kept: its body was found";
    ASSERT_NE(exhaust->get<Emission_Control_CS>(), nullptr);
    EXPECT_EQ(exhaust->get<Emission_Control_CS>()->Reference_Rigidbody.get(), body) << "the live hull's";
    auto* source = engine->get<Engine::SoundSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->pitch(), sound->Min_Engine_Pitch, 0.05f) << "idling";

    demand(0, 1);
    run(3.0f);
    ASSERT_GT(forwardSpeed(), 0.9f * drive->Max_Speed);
    EXPECT_GT(sound->Current_Rate(), 0.9f);
    EXPECT_GT(source->pitch(), 0.9f * sound->Max_Engine_Pitch);
    EXPECT_GT(source->volume(), 0.9f * sound->Max_Engine_Volume);
    auto* smoke = exhaust->get<Engine::ParticleEffect>();
    EXPECT_NEAR(smoke->rateOverDistance, exhaust->get<Emission_Control_CS>()->Max_Rate, 0.2f) << "full";
    EXPECT_GT(smoke->particles().size(), 10u) << "smoke over the metres driven";
}

// The extra collider touches nothing of its own tank and not the ground, wall or ramp, but it does see
// another tank's extra collider; neither tank moves the other while they stand.
TEST_F(Tank_Extras, TheExtraColliderSeesOnlyAnotherTanksExtraCollider) {
    load();
    Engine::Node* extra = hull->findChild("Extra_Collider");
    ASSERT_NE(extra, nullptr);
    auto* probe = extra->add<Trigger_Probe_CS>();
    run(1.0f);
    demand(0, 1);
    run(3.0f); // along the ground
    EXPECT_TRUE(probe->touched.empty()) << probe->touched.front();
    demand(0, 0);
    run(2.0f);

    // A second tank beside this one, hull clear of it, the extra colliders overlapping by 0.15 m.
    const auto tmpl = rt.assets().find<Engine::Template>("tanks/Medium_Tank");
    const Engine::Transform& here = hull->transform();
    Engine::Node& other = rt.scene()->copy(
        *tmpl->root(), here.position() + here.right() * 3.05f - Engine::Vec3{0, 0.9f, 0}, here.rotation());
    other.get<ID_Settings_CS>()->Tank_ID = 2;
    const Engine::Vec3 parked = other.findChild("MainBody")->transform().position();
    run(1.0f);
    ASSERT_FALSE(probe->touched.empty());
    for (const std::string& p : probe->touched)
        EXPECT_EQ(p, "Medium_Tank/MainBody/Extra_Collider") << "only the other tank's extra collider";
    EXPECT_NEAR(Engine::length(other.findChild("MainBody")->transform().position() - parked), 0.0f, 0.05f)
        << "a standing tank pushes nobody";
}

// A template that brings a camera point manager keeps it; a hull without running gear gets no engine sound,
// with a warning, and the rest as usual.
TEST_F(Tank_Extras, ATemplatesOwnCameraPointsAreKeptAndAHullWithoutWheelsHasNoEngineSound) {
    const char* text = R"({"objects": [{"name": "Tank",
        "components": [{"class": "Camera_Points_Manager_CS", "fields": {"tpvPivotTransform": "eye",
                        "fpvPivotTransform": "eye", "gunCameraPointTransform": "eye"}}],
        "children": [{"name": "Eye", "id": "eye"},
                     {"name": "MainBody", "components": [{"class": "Hull_Recipe_CS"}]}]}]})";
    Engine::Template tmpl("Own_Points");
    ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), text, "Own_Points.json"));
    ASSERT_EQ(
        Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Own_Points.json", &rt.assets()),
        1);
    Engine::Node& mainBody = *tmpl.root()->findChild("MainBody");
    EXPECT_EQ(tmpl.root()->findAllInChildren<Camera_Points_Manager_CS>(true).size(), 1u);
    EXPECT_EQ(tmpl.root()->get<Camera_Points_Manager_CS>()->tpvPivotTransform.get(),
              tmpl.root()->findChild("Eye"));
    EXPECT_EQ(mainBody.findChild("TPV_Point"), nullptr);

    EXPECT_EQ(mainBody.findChild("Engine_Sound"), nullptr);
    EXPECT_TRUE(rt.log().contains(Engine::LogLevel::Warning,
                                  "Own_Points.json: object 'Tank/MainBody': no running gear with a physical "
                                  "wheel on each side; the tank has no engine sound."));
    EXPECT_NE(mainBody.findChild("Extra_Collider"), nullptr);
    EXPECT_NE(mainBody.findChild("Exhaust"), nullptr);
}

} // namespace

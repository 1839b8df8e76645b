/*
 * Draws one frame in a fixed order: the shadow map, then the surfaces and particles into an
 * offscreen target, then that target stretched onto the window, then the 2D overlay, and last any
 * screenshots that were asked for. The passes share one mesh cache and one texture cache, held in
 * State with the GL objects. savePicture only queues a path; present reads the finished window
 * picture back once and writes it to every queued file.
 */
#include "engine/render/GlPresenter.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Drawable.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/gl/Meshes.h"
#include "engine/render/gl/OverlayPass.h"
#include "engine/render/gl/ParticlePass.h"
#include "engine/render/gl/Programs.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/ShadowMap.h"
#include "engine/render/gl/SurfacePass.h"
#include "engine/render/gl/Textures.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/ServiceTable.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {

// The GL objects of the passes (engine/render/gl/), all made on the presenter's context.
struct GlPresenter::State {
    // The log is kept by address, so it must outlive the presenter.
    explicit State(Log& l) : log(&l), textures(l) {}

    Log* log = nullptr;
    bool desktop = true;
    gl::MeshCache meshes;
    gl::TextureCache textures;
    gl::SurfacePass surfaces;
    gl::ShadowMap shadowMap;
    gl::ParticlePass particles;
    gl::OverlayPass overlay;
    gl::RenderTarget target;
    // Filled by savePicture and emptied by the next present.
    std::vector<std::filesystem::path> pendingPictures;
};

GlPresenter::GlPresenter(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because unique_ptr needs the complete State to delete it.
GlPresenter::~GlPresenter() = default;

std::unique_ptr<GlPresenter> GlPresenter::create(Log& log) {
    auto s = std::make_unique<State>(log);
    s->desktop = gl::isDesktopContext();
    // Any pass that fails to build ends creation, and the State made so far is destroyed on
    // return, while the context is still current.
    if (!s->surfaces.create(s->desktop, log)) return nullptr;
    if (!s->overlay.create(s->desktop, log)) return nullptr;
    if (!s->particles.create(s->desktop, log)) return nullptr;
    if (!s->shadowMap.create(s->desktop, log)) return nullptr;
    s->target.create();
    log.info("Drawing with " + gl::describeContext() + ".");
    return std::unique_ptr<GlPresenter>(new GlPresenter(std::move(s)));
}

void GlPresenter::present(Scene& scene) {
    State& s = *state_;
    // Set again each frame, before any pass asks for a texture, as the scene passed in may belong
    // to another runtime.
    if (const AssetLibrary* assets =
            scene.hasRuntime() ? scene.host().services.find<AssetLibrary>() : nullptr)
        s.textures.setAssetRoot(assets->root());
    std::vector<Drawable*> drawables; // the scene's index, not a walk of the tree every frame
    for (Component* c : scene.componentsOf(Drawable::staticClass()))
        if (c->isLive()) drawables.push_back(static_cast<Drawable*>(c));

    gl::SurfacePass::beginFrame();
    gl::SurfaceFrame frame;
    frame.light = findMainLight(scene);
    frame.aspect = viewAspect();
    frame.shadowMap = s.shadowMap.texture();
    // The tests run left to right, so the shadow pass draws only with a main light that casts
    // shadows and a usable map. Its result decides whether the surfaces use worldToShadow, which
    // it fills.
    frame.shadows = frame.light && frame.light->castShadows && s.shadowMap.usable() &&
                    s.shadowMap.draw(*frame.light, findMainCamera(scene), viewAspect(), drawables, s.meshes,
                                     frame.worldToShadow);

    s.target.begin(sceneWidth(), sceneHeight(), kSkyColor, *s.log);
    s.surfaces.draw(scene, drawables, frame, s.meshes, s.textures, s.particles);
    // Comes after both the shadow and surface passes, the users of the mesh cache in this frame.
    s.meshes.dropUnused();
    s.target.stretchToWindow(viewWidth(), viewHeight());

    // The user interface over it, at the window's own resolution: the runtime's list of what goes there.
    if (scene.hasRuntime())
        s.overlay.draw(scene.host().services.find<OverlaySource>()->build(scene, viewWidth(), viewHeight()),
                       s.textures, viewWidth(), viewHeight());

    // Pictures asked for during the frame show what was just drawn.
    if (!s.pendingPictures.empty()) {
        // The queue is emptied before the read, so a failed read drops these requests instead of
        // repeating the error every frame.
        const auto files = std::exchange(s.pendingPictures, {});
        Image picture;
        if (!readFrame(picture)) {
            s.log->error("The picture could not be read back; no screenshot was saved.");
            return;
        }
        for (const auto& file : files)
            if (savePng(picture, file, *s.log)) s.log->info("Screenshot saved as '" + file.string() + "'.");
    }
}

// True means the request was queued, not that a file exists; write failures appear only in the
// log.
bool GlPresenter::savePicture(const std::filesystem::path& file) {
    state_->pendingPictures.push_back(file);
    return true;
}

bool GlPresenter::readFrame(Image& out) const {
    return gl::RenderTarget::readWindow(viewWidth(), viewHeight(), out);
}

} // namespace Brackenfold::Engine

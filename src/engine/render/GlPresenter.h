#pragma once

#include "engine/render/Image.h"
#include "engine/render/Presenter.h"

#include <memory>

namespace Brackenfold::Engine {

class Log;

// Draws the scene with OpenGL 3.3 core or OpenGL ES 3.0, whichever context is current: every drawable a
// live camera sees, in the colour of its first material, lit by the scene's main light (diffuse plus a
// fixed ambient share), camera by camera in depth order, into an offscreen picture of render scale × the
// view size that is then stretched onto the window. The sky colour fills what no object covers. A material's
// main texture shows on meshes with texture coordinates. What goes over the scene, the 2D draw list the
// scene's runtime makes of its user interface (Runtime::overlay, engine/render/DrawList2D.h), is drawn over
// that at the window's resolution. Textures come from textures/NAME.png in the asset folder, else from a
// pattern made by name (engine/render/ProceduralTextures.h), else they are white. Particles of live
// particle effects show as soft round spots facing the camera, after the see-through surfaces, far to near.
// The passes and their GL objects live in engine/render/gl/, the only place that sees GL.
//
// Every call, including the destructor, needs the context it was made with to be current.
class GlPresenter : public Presenter {
public:
    // nullptr, with an error in the log, when the shaders do not build on this context.
    static std::unique_ptr<GlPresenter> create(Log& log);
    ~GlPresenter() override;

    void present(Scene& scene) override;
    bool savePicture(const std::filesystem::path& file) override;
    // The picture last drawn onto the window (the view size), before the window shows it.
    bool readFrame(Image& out) const;

    struct State;

private:
    explicit GlPresenter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace Brackenfold::Engine

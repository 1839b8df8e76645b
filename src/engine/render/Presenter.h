#pragma once

#include <filesystem>

namespace Brackenfold::Engine {

class Scene;

// Drawing at the end of a frame, and the picture settings game code reads and changes. The base class is
// the headless presenter: it draws nothing but keeps the same settings, so options behave the same without
// a window.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void present(Scene& /*scene*/) {}
    // Asks for the picture of the next present() (with its user interface) to be saved as a PNG file.
    // False when this presenter draws no pictures (headless).
    virtual bool savePicture(const std::filesystem::path& /*file*/) { return false; }

    // Size of the picture in pixels (the window's drawable area; headless: 1280 x 720).
    int viewWidth() const { return viewWidth_; }
    int viewHeight() const { return viewHeight_; }
    float viewAspect() const;
    void setViewSize(int width, int height);

    // The display's refresh rate in frames per second (headless: 60).
    int displayRefreshRate() const { return refreshRate_; }
    void setDisplayRefreshRate(int hz);

    // The scene is drawn at renderScale × the view size and then stretched to the view. 0.5 to 2; values
    // outside are brought inside, and a value that is not a number is refused.
    float renderScale() const { return renderScale_; }
    void setRenderScale(float scale);
    // Pixel size of the scene picture: the view size times the render scale, at least 1 × 1.
    int sceneWidth() const;
    int sceneHeight() const;

    // Takes over the settings of another presenter (when the window replaces the headless one).
    void copySettingsFrom(const Presenter& other);

private:
    int viewWidth_ = 1280;
    int viewHeight_ = 720;
    int refreshRate_ = 60;
    float renderScale_ = 1.0f;
};

inline constexpr float kMinRenderScale = 0.5f;
inline constexpr float kMaxRenderScale = 2.0f;

} // namespace Brackenfold::Engine

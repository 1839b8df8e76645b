#pragma once

// The user-interface canvas: canvases drawn over the scene, elements placed as rectangles anchored in
// their parent, images, texts, buttons and toggles. Layout and pointer routing are the same with and
// without a window; only the drawing needs one.
//
// Placement of an element (UiRect) inside its parent's rectangle (the screen for a canvas's children):
// the anchors pick a point (anchorMin == anchorMax) or a stretched area of the parent, in fractions of its
// size; `size` is the element's size (added to the stretched area's size when the anchors differ);
// `position` moves the element's pivot from the anchor point; `pivot` is the element's own point, in
// fractions of its size, that sits there. Sizes and offsets are in design pixels, scaled by the canvas.

#include "engine/core/Color.h"
#include "engine/core/Vec.h"
#include "engine/input/InputSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Engine {

class ComponentRegistry;
class Scene;
class Texture;

// A user-interface root. Its children are laid out over the whole screen.
class UiCanvas : public Component {
    OAKRUN_COMPONENT(UiCanvas, Component)
public:
    int sortOrder = 0;          // higher draws on top and is hit first
    Vec2 designSize{1280, 720}; // the layout's size; scaled to fit the screen, keeping its proportions

    float scaleFactor(const Vec2& screen) const;

    static void describe(ClassBuilder<UiCanvas>& c) {
        c.field("sortOrder", &UiCanvas::sortOrder);
        c.field("designSize", &UiCanvas::designSize);
    }
};

class UiRect : public Component {
    OAKRUN_COMPONENT(UiRect, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};
    Vec2 size{100, 100};
    Vec2 scale{1, 1};

    // The element's rectangle on a screen of this size.
    ScreenRect screenRect(const Vec2& screen) const;

    static void describe(ClassBuilder<UiRect>& c) {
        c.field("anchorMin", &UiRect::anchorMin);
        c.field("anchorMax", &UiRect::anchorMax);
        c.field("pivot", &UiRect::pivot);
        c.field("position", &UiRect::position);
        c.field("size", &UiRect::size);
        c.field("scale", &UiRect::scale);
    }
};

// A sprite or a plain colour. With a radial fill it shows only `fillAmount` (0..1) of a full turn,
// clockwise from the top.
class UiImage : public Component {
    OAKRUN_COMPONENT(UiImage, Component)
public:
    Color color{};
    std::shared_ptr<Texture> sprite;
    bool radialFill = false;
    float fillAmount = 1;
    bool takesPointer = true; // whether a finger going down on it stops here

    static void describe(ClassBuilder<UiImage>& c) {
        c.field("color", &UiImage::color);
        c.field("sprite", &UiImage::sprite);
        c.field("radialFill", &UiImage::radialFill);
        c.field("fillAmount", &UiImage::fillAmount);
        c.field("takesPointer", &UiImage::takesPointer);
    }
};

enum class TextAlign { Left, Centre, Right };

class UiText : public Component {
    OAKRUN_COMPONENT(UiText, Component)
public:
    std::string text;
    float fontSize = 24;
    float lineSpacing = 1;
    TextAlign alignment = TextAlign::Centre;
    Color color{};
    std::string font; // empty: the default font
    // A text asset (text/NAME.txt in the asset folder, UTF-8) whose contents replace `text` when the element
    // is created; empty: none. A bad name or a file that cannot be read is an error and `text` stays.
    std::string textAsset;

    void onCreate() override;

    static void describe(ClassBuilder<UiText>& c) {
        c.field("text", &UiText::text);
        c.field("fontSize", &UiText::fontSize);
        c.field("lineSpacing", &UiText::lineSpacing);
        c.field("alignment", &UiText::alignment);
        c.field("color", &UiText::color);
        c.field("font", &UiText::font);
        c.field("textAsset", &UiText::textAsset);
    }
};

// An operation of a component, called by name (the receivers a class registers), with at most one
// argument, as set in the scene data.
struct UiCall {
    enum class Arg { None, Bool, Int, Float, String, Sender };
    Handle<Component> target{};
    std::string method{};
    Arg arg = Arg::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue{};

    static void describe(RecordBuilder<UiCall>& r) {
        r.field("target", &UiCall::target)
            .field("method", &UiCall::method)
            .field("arg", &UiCall::arg)
            .field("boolValue", &UiCall::boolValue)
            .field("intValue", &UiCall::intValue)
            .field("floatValue", &UiCall::floatValue)
            .field("stringValue", &UiCall::stringValue);
    }
};

// Calls each operation in order; a missing target is skipped, an unknown operation is reported.
void invoke(const std::vector<UiCall>& calls, Component& sender);

class UiButton : public Component {
    OAKRUN_COMPONENT(UiButton, Component)
public:
    bool interactable = true;
    std::vector<UiCall> onPress;   // the finger went down on it
    std::vector<UiCall> onRelease; // that finger went up, wherever
    std::vector<UiCall> onClick;   // ... and it went up over the button

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    int pressingPointer() const { return pressing_; }

    static void describe(ClassBuilder<UiButton>& c) {
        c.field("interactable", &UiButton::interactable);
        c.field("onPress", &UiButton::onPress);
        c.field("onRelease", &UiButton::onRelease);
        c.field("onClick", &UiButton::onClick);
    }

private:
    int pressing_ = -1;
};

class UiToggleGroup;

// An on/off switch. Its value-changed operations run whenever the value changes, by a tap or by code, and
// get the toggle itself as the "sender" argument. Toggles of one group are exclusive: turning one on turns
// the others off. A tap turns off the toggle that is on only in a group that allows all off; in any other
// group the chosen toggle stays chosen until another is tapped (code may still switch every toggle of a
// group off, to show that nothing is chosen). The `graphic` object (a check mark, a highlight) is active
// exactly while the toggle is on.
class UiToggle : public Component {
    OAKRUN_COMPONENT(UiToggle, Component)
public:
    bool interactable = true;
    Handle<UiToggleGroup> group;
    Handle<Node> graphic;
    std::vector<UiCall> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);

    void onCreate() override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void describe(ClassBuilder<UiToggle>& c) {
        c.field("isOn", &UiToggle::isOn_);
        c.field("interactable", &UiToggle::interactable);
        c.field("group", &UiToggle::group);
        c.field("graphic", &UiToggle::graphic);
        c.field("onValueChanged", &UiToggle::onValueChanged);
    }

private:
    void showState();

    bool isOn_ = false;
    int pressing_ = -1;
};

class UiToggleGroup : public Component {
    OAKRUN_COMPONENT(UiToggleGroup, Component)
public:
    bool allowAllOff = false; // whether a tap may turn off the toggle that is on
    static void describe(ClassBuilder<UiToggleGroup>& c) {
        c.field("allowAllOff", &UiToggleGroup::allowAllOff);
    }
};

// Routes this frame's fingers to the elements of the scene's canvases: a finger goes down on the topmost
// element under it that takes pointer events, and the call goes to the nearest object at or above that
// element with a component that takes pointer calls; its moves and its release go to that same object,
// wherever the finger is. Call once per frame, after the input is sampled.
class UiRouter {
public:
    // Hands the values set by name this frame to the joysticks of those names (before `route`, so a finger
    // that goes down on a stick in the same frame takes it over).
    void applyAxes(Scene& scene, const std::vector<NamedAxis>& axes, Log& log);
    void route(Scene& scene, const std::vector<Touch>& touches, const Vec2& screen);
    // The object holding a finger, or nullptr.
    Node* holder(int pointerId) const;
    // Whether a control holds the finger: it went down on an element whose object (or one above it) takes
    // pointer calls, that object is still active and takes them, and the finger has not lifted before this
    // frame (in the frame it lifts it is still the control's). Such a finger is never the scene's: a finger
    // that went down on no control stays the scene's wherever it slides.
    bool holds(int pointerId) const;

private:
    struct Held {
        int pointerId;
        Handle<Node> target;
        Vec2 pressPosition;
    };
    std::vector<Held> held_;
    std::vector<int> releasedThisFrame_; // fingers a live control let go of in this frame's routing
};

// The element under a point, topmost first: the canvases by sort order, then later siblings over earlier.
Node* elementAt(Scene& scene, const Vec2& point, const Vec2& screen);

// The screen's size in pixels, as the running scene's picture has it (1280 x 720 headless and in templates).
Vec2 screenSizeOf(const Component& component);

void registerUiComponents(ComponentRegistry& registry);

} // namespace Brackenfold::Engine

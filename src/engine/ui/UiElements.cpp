/*
 * Works out where interface elements sit on the screen, finds the one under a finger, and carries
 * that finger's calls to buttons and toggles, which run operations named in the scene data.
 * Rectangles are computed on request by walking up the parents to the nearest placed element or
 * canvas. The router remembers fingers between frames in held_: a press picks its target through
 * elementAt, and later moves and the release go to that target without another hit test. The
 * controls then compare the release position with their own rectangle to tell a tap from a finger
 * that slid away.
 */
#include "engine/ui/UiElements.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/render/Presenter.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TextAsset.h"
#include "engine/ui/UiAnimator.h"

#include <algorithm>

namespace Brackenfold::Engine {

// The smaller ratio makes the whole design fit: with a 1280 x 720 design, a 1920 x 1080 screen
// gives 1.5 and a 1280 x 1440 screen gives min(1, 2) = 1. A design side of zero or less gives 1
// instead of a division by zero.
float UiCanvas::scaleFactor(const Vec2& screen) const {
    if (designSize.x <= 0 || designSize.y <= 0) return 1;
    return std::min(screen.x / designSize.x, screen.y / designSize.y);
}

namespace {

const UiCanvas* canvasOf(const Node& node) {
    for (const Transform* t = &node.transform(); t; t = t->parent())
        if (const UiCanvas* c = t->node().get<UiCanvas>()) return c;
    return nullptr;
}

} // namespace

// With the default anchors, pivot and size, position (10, 0), a 1920 x 1080 screen and k = 1.5,
// the anchor point is (960, 540), the pivot lands on (975, 540), and the 150 x 150 rectangle
// starts at (900, 465).
ScreenRect UiRect::screenRect(const Vec2& screen) const {
    const UiCanvas* canvas = canvasOf(node());
    const float k = canvas ? canvas->scaleFactor(screen) : 1.0f;
    ScreenRect parentRect{0, 0, screen.x, screen.y};
    // Ancestors without a UiRect are passed over. The canvas test comes first, so a UiRect on the
    // canvas's own object has no effect on its children.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->node().get<UiCanvas>()) break; // a canvas spans the screen
        if (const UiRect* r = t->node().get<UiRect>()) {
            parentRect = r->screenRect(screen);
            break;
        }
    }
    const Vec2 lo{parentRect.x + anchorMin.x * parentRect.width,
                  parentRect.y + anchorMin.y * parentRect.height};
    const Vec2 hi{parentRect.x + anchorMax.x * parentRect.width,
                  parentRect.y + anchorMax.y * parentRect.height};
    // The stretched area is already in screen pixels, so only `size` is multiplied by k: a 1920
    // wide stretch with size.x = -40 and k = 1.5 gives 1920 - 60 = 1860.
    const Vec2 w{(hi.x - lo.x + size.x * k) * scale.x, (hi.y - lo.y + size.y * k) * scale.y};
    const Vec2 anchorPoint{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    const Vec2 pivotAt = anchorPoint + position * k;
    return {pivotAt.x - w.x * pivot.x, pivotAt.y - w.y * pivot.y, w.x, w.y};
}

void UiText::onCreate() {
    if (textAsset.empty()) return;
    std::string context = node().path();
    context += ": UiText: field 'textAsset'";
    AssetLibrary* assets = service<AssetLibrary>();
    if (std::optional<std::string> loaded =
            assets ? readTextAsset(*assets, textAsset, context) : std::nullopt)
        text = std::move(*loaded);
}

void invoke(const std::vector<UiCall>& calls, Component& sender) {
    for (const UiCall& call : calls) {
        Component* target = call.target.get();
        if (!target) continue;
        const ClassInfo::Receiver* r = target->classInfo().findReceiver(MessageName(call.method));
        if (!r) {
            // The report carries the sender's path, because the faulty entry is in the sender's
            // list and not on the target.
            std::string text = sender.node().path();
            text += ": '" + target->classInfo().name() + "' has no operation '" + call.method + "'.";
            sender.log().error(text);
            continue;
        }
        MessageArg arg;
        switch (call.arg) {
        case UiCall::Arg::None: break;
        case UiCall::Arg::Bool: arg = call.boolValue; break;
        case UiCall::Arg::Int: arg = call.intValue; break;
        case UiCall::Arg::Float: arg = call.floatValue; break;
        case UiCall::Arg::String: arg = call.stringValue; break;
        case UiCall::Arg::Sender: arg = &sender; break;
        }
        r->call(*target, arg);
    }
}

// ---- buttons and toggles --------------------------------------------------------------------------------

Vec2 screenSizeOf(const Component& component) {
    const Presenter* presenter = component.service<Presenter>();
    return presenter
               ? Vec2{static_cast<float>(presenter->viewWidth()), static_cast<float>(presenter->viewHeight())}
               : Vec2{1280, 720};
}

namespace {

bool isOver(const Component& c, const Vec2& point) {
    const UiRect* rect = c.node().get<UiRect>();
    return rect && rect->screenRect(screenSizeOf(c)).contains(point);
}

} // namespace

void UiButton::onPointerDown(const PointerEvent& event) {
    // pressing_ is -1 while no finger is held, so a second finger cannot take over a button that
    // is already down.
    if (!interactable || !isLive() || pressing_ >= 0) return;
    pressing_ = event.pointerId;
    invoke(onPress, *this);
}

void UiButton::onPointerUp(const PointerEvent& event) {
    if (event.pointerId != pressing_) return;
    // Cleared first, so operations that ask pressingPointer() already see the button as free.
    // onRelease runs even if the button was made non-interactable during the press; onClick tests
    // that again, after onRelease has had its chance to change it.
    pressing_ = -1;
    invoke(onRelease, *this);
    if (interactable && isOver(*this, event.position)) invoke(onClick, *this);
}

void UiToggle::onCreate() {
    // Brings the graphic in line with the value from the scene data without running
    // onValueChanged.
    showState();
}

void UiToggle::showState() {
    if (Node* g = graphic.get()) g->setActive(isOn_);
}

void UiToggle::setIsOn(bool on) {
    if (on == isOn_) return;
    UiToggleGroup* g = group.get();
    // The new value is stored before any operation runs, so one that reads this toggle or sets the
    // same value again finds it done and does not recurse. When B replaces A in a group, A's
    // operations run first with A off, then B's with B on.
    isOn_ = on;
    showState();
    if (on && g)
        for (UiToggle* t : scene().findAll<UiToggle>(true))
            if (t != this && t->group.get() == g && t->isOn_) {
                t->isOn_ = false;
                t->showState();
                invoke(t->onValueChanged, *t);
            }
    invoke(onValueChanged, *this);
}

void UiToggle::onPointerDown(const PointerEvent& event) {
    if (interactable && isLive() && pressing_ < 0) pressing_ = event.pointerId;
}

void UiToggle::onPointerUp(const PointerEvent& event) {
    if (event.pointerId != pressing_) return;
    pressing_ = -1;
    if (!interactable || !isOver(*this, event.position)) return;
    // The chosen toggle of a group that needs a choice stays chosen: only another choice replaces it.
    const UiToggleGroup* g = group.get();
    if (isOn_ && g && !g->allowAllOff) return;
    setIsOn(!isOn_);
}

// ---- routing ----------------------------------------------------------------------------------------------

namespace {

bool takesPointer(const Node& n) {
    const UiImage* image = n.get<UiImage>();
    return image && image->enabled() && image->takesPointer && n.get<UiRect>();
}

bool handlesPointer(const Node& n) {
    for (const auto& c : n.components())
        if (!c->isDestroyed() && c->enabled() && (c->classInfo().hooks() & kHookPointer)) return true;
    return false;
}

// Later in this list is drawn later, so on top.
void collectDrawOrder(Node& n, std::vector<Node*>& out) {
    if (!n.activeInHierarchy()) return;
    out.push_back(&n);
    for (std::size_t i = 0; i < n.transform().childCount(); ++i)
        collectDrawOrder(n.transform().child(i)->node(), out);
}

template <class F> void deliver(Node& target, F&& call) {
    const auto components = target.components(); // a call may add or remove components
    // The enabled flag is not tested here, so a control disabled in mid-press still gets its
    // release and can clear its pressing_. An earlier call in this loop may have destroyed a later
    // component, hence the isDestroyed test.
    for (const auto& c : components)
        if (!c->isDestroyed() && (c->classInfo().hooks() & kHookPointer)) call(*c);
}

} // namespace

Node* elementAt(Scene& scene, const Vec2& point, const Vec2& screen) {
    std::vector<UiCanvas*> canvases;
    for (UiCanvas* c : scene.findAll<UiCanvas>())
        if (c->enabled()) canvases.push_back(c);
    // Canvases of equal sortOrder keep the order in which findAll returned them, and the first
    // canvas with a hit ends the search.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder > b->sortOrder; });
    for (UiCanvas* canvas : canvases) {
        std::vector<Node*> order;
        collectDrawOrder(canvas->node(), order);
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (takesPointer(**it) && (*it)->get<UiRect>()->screenRect(screen).contains(point)) return *it;
    }
    return nullptr;
}

Node* UiRouter::holder(int pointerId) const {
    // Unlike `holds`, this also returns a target that has become inactive or has stopped taking
    // pointer calls.
    for (const Held& h : held_)
        if (h.pointerId == pointerId) return h.target.get();
    return nullptr;
}

namespace {

// A control that still takes its finger's calls: active, with an enabled component that takes them.
bool isLiveControl(const Node* n) {
    return n && n->activeInHierarchy() && handlesPointer(*n);
}

} // namespace

bool UiRouter::holds(int pointerId) const {
    for (const Held& h : held_)
        if (h.pointerId == pointerId) return isLiveControl(h.target.get());
    return std::find(releasedThisFrame_.begin(), releasedThisFrame_.end(), pointerId) !=
           releasedThisFrame_.end();
}

void UiRouter::applyAxes(Scene& scene, const std::vector<NamedAxis>& axes, Log& log) {
    for (const NamedAxis& a : axes) {
        Node* node = scene.find(a.name);
        if (Joystick* stick = node ? node->get<Joystick>() : nullptr)
            stick->setValues(a.value.x, a.value.y);
        else
            log.warning("Input script: no active joystick named '" + a.name + "' in the scene.");
    }
}

void UiRouter::route(Scene& scene, const std::vector<Touch>& touches, const Vec2& screen) {
    releasedThisFrame_.clear();
    for (const Touch& t : touches) {
        auto held = std::find_if(held_.begin(), held_.end(),
                                 [&](const Held& h) { return h.pointerId == t.fingerId; });
        if (t.phase == TouchPhase::Began && held == held_.end()) {
            Node* hit = elementAt(scene, t.position, screen);
            Node* target = hit;
            while (target && !handlesPointer(*target))
                target = target->parent();
            // A finger that misses every control is not recorded, so sliding onto a button later
            // does not press it.
            if (!target) continue;
            // Recorded before delivery, so code run by onPointerDown can already find the finger
            // through `holder`.
            held_.push_back({t.fingerId, Handle<Node>(target), t.position});
            const PointerEvent e{t.fingerId, t.position, t.position};
            deliver(*target, [&](Component& c) { c.onPointerDown(e); });
            continue;
        }
        if (held == held_.end()) continue;
        const PointerEvent e{t.fingerId, t.position, held->pressPosition};
        Node* target = held->target.get();
        if (t.phase == TouchPhase::Ended) {
            // Tested before onPointerUp runs: a control that hides itself when clicked still
            // counts as the finger's owner for this frame.
            if (isLiveControl(target)) releasedThisFrame_.push_back(t.fingerId);
            // The event and the target were copied out above because erasing invalidates `held`.
            // During onPointerUp the finger therefore has no holder any more.
            held_.erase(held);
        }
        if (!target) continue;
        if (t.phase == TouchPhase::Moved) deliver(*target, [&](Component& c) { c.onPointerMove(e); });
        if (t.phase == TouchPhase::Ended) deliver(*target, [&](Component& c) { c.onPointerUp(e); });
    }
    // A finger the platform no longer reports (lost with a window or a scene change) holds nothing.
    std::erase_if(held_, [&](const Held& h) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.fingerId == h.pointerId; });
    });
}

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<UiCanvas>();
    registry.add<UiRect>();
    registry.add<UiImage>();
    registry.add<UiText>();
    registry.add<UiButton>();
    registry.add<UiToggle>();
    registry.add<UiToggleGroup>();
    registry.add<Joystick>();
    registry.add<UiAnimator>();
}

} // namespace Brackenfold::Engine

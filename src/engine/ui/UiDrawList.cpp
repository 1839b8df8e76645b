/*
 * Builds the frame's list of quads from the scene's canvases and lends the presenter the glyph
 * pages those quads refer to. A build first fills the list, canvas by canvas and node by node,
 * which may add glyphs to the font library, and only then records the pages, so that they include
 * what the layout just made. The font library is kept between builds, while the quads are made
 * anew each time.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/data/AssetLibrary.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/ServiceTable.h"
#include "engine/ui/UiElements.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Brackenfold::Engine {

namespace {

// Gathers a canvas's nodes depth first, parents before children, so children are drawn over their
// parents. An inactive node ends its whole branch, and so does a nested canvas, which gets a pass
// of its own in fill(). `root` keeps the starting canvas from being stopped by that same test.
void collect(Node& n, bool root, std::vector<Node*>& out) {
    if (!n.activeInHierarchy() || (!root && n.get<UiCanvas>())) return;
    out.push_back(&n);
    for (std::size_t i = 0; i < n.transform().childCount(); ++i)
        collect(n.transform().child(i)->node(), false, out);
}

} // namespace

UiDrawList::UiDrawList(Log& log, FontFiles files) : log_(log), files_(std::move(files)) {}
UiDrawList::~UiDrawList() = default;

FontLibrary& UiDrawList::fonts() {
    if (!fonts_) fonts_ = std::make_unique<FontLibrary>(log_, files_);
    return *fonts_;
}

const DrawList2D& UiDrawList::build(Scene& scene, int width, int height) {
    FontLibrary& library = fonts();
    const int generation = library.generation();
    fill(scene, width, height);
    // The pages were made afresh during the layout (too many of them): the quads laid out before refer to
    // pages that are gone, so the whole list is laid out again on the new ones.
    if (library.generation() != generation) fill(scene, width, height);

    const auto& pages = library.pages();
    list_.glyphPages.resize(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto [top, bottom] = library.takeDirtyRows(static_cast<int>(i));
        // The list borrows the coverage bytes instead of copying them, so this comes after the
        // last layout, which may still change the pages.
        list_.glyphPages[i] = {pages[i].size, pages[i].coverage.data(), top, bottom};
    }
    list_.glyphMaker = this;
    list_.glyphGeneration = library.generation();
    // Rises with every build, starting at 1, even when nothing on the screen changed.
    list_.serial = ++serial_;
    return list_;
}

void UiDrawList::fill(Scene& scene, int width, int height) {
    list_.clear();
    const ServiceTable* services = scene.hasRuntime() ? &scene.host().services : nullptr;
    // Set before any text is laid out, so that this frame's font names are looked up in the
    // current asset folder.
    if (const AssetLibrary* assets = services ? services->find<AssetLibrary>() : nullptr)
        fonts().setAssetRoot(assets->root());
    const DeviceInfo* device = services ? services->find<DeviceInfo>() : nullptr;
    const bool japanese = device && device->languageIsJapanese();
    std::vector<UiCanvas*> canvases;
    for (UiCanvas* c : scene.findAll<UiCanvas>())
        if (c->isLive()) canvases.push_back(c);
    // A stable sort keeps canvases of equal sortOrder in the order findAll gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    std::vector<Node*> order;
    for (const UiCanvas* canvas : canvases) {
        const float k = canvas->scaleFactor(screen);
        order.clear();
        collect(canvas->node(), true, order);
        for (Node* n : order) {
            const UiRect* rect = n->get<UiRect>();
            if (!rect) continue;
            const ScreenRect r = rect->screenRect(screen);
            if (const UiImage* image = n->get<UiImage>(); image && image->enabled()) addImage(*image, r);
            if (const UiText* text = n->get<UiText>(); text && text->enabled())
                addText(*text, r, k, japanese);
        }
    }
}

void UiDrawList::addImage(const UiImage& image, const ScreenRect& r) {
    Quad2D q;
    q.x0 = r.x;
    q.y0 = r.y;
    q.x1 = r.x + r.width;
    q.y1 = r.y + r.height;
    q.color = image.color;
    // -1 marks an image without a radial fill; the clamp keeps a real share in 0..1, so a negative
    // fillAmount can't be taken for that mark.
    q.radialFill = image.radialFill ? std::clamp(image.fillAmount, 0.0f, 1.0f) : -1.0f;
    q.image = list_.imageIndex(image.sprite ? image.sprite->name : std::string());
    list_.quads.push_back(q);
}

// Lines split at '\n', each aligned inside the rectangle, the block centred in its height.
void UiDrawList::addText(const UiText& text, const ScreenRect& r, float canvasScale, bool japanese) {
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones.
    if (text.text.empty() || !(text.fontSize * canvasScale > 0)) return;
    TextStyle style;
    style.font = text.font;
    // A font size of 24 at scale 1.5 gives 36 pixels; 120 at scale 2 gives 240, cut to 160; 0.3 at
    // scale 1 rounds to 0 and is raised to 1.
    style.pixels = std::clamp(static_cast<int>(std::lround(text.fontSize * canvasScale)), 1, kMaxFontPixels);
    style.lineSpacing = text.lineSpacing;
    style.alignment = text.alignment;
    style.preferJapanese = japanese;
    const TextLayout layout = fonts().layout(text.text, style, r);
    // Page by page, so that a presenter draws each page's glyphs in one go.
    const int pages = static_cast<int>(fonts().pages().size());
    for (int page = 0; page < pages; ++page)
        for (const GlyphQuad& g : layout.quads)
            if (g.page == page) {
                Quad2D q;
                q.x0 = g.x0;
                q.y0 = g.y0;
                q.x1 = g.x1;
                q.y1 = g.y1;
                q.u0 = g.s0;
                // y0 is the quad's bottom edge while t grows down the page, so the bottom edge
                // takes tBottom, the larger of the two; swapped, the glyphs would stand on their
                // heads.
                q.v0 = g.tBottom;
                q.u1 = g.s1;
                q.v1 = g.tTop;
                q.color = text.color;
                q.glyphPage = page;
                list_.quads.push_back(q);
            }
}

} // namespace Brackenfold::Engine

/*
 * Turns a 2D draw list into textured triangles on the window. draw first brings the glyph textures
 * in step with the list, then expands the quads into one vertex array, uploads it and issues a
 * draw call for each run of neighbouring quads that share texture and uniforms. create must have
 * succeeded before that, since it makes the program and the vertex layout draw relies on. The
 * glyph textures carry over from list to list, so what is sent depends on which list came before.
 */
#include "engine/render/gl/OverlayPass.h"

#include "engine/render/DrawList2D.h"
#include "engine/render/gl/Programs.h"
#include "engine/render/gl/Textures.h"
#include "engine/render/gl/shaders/ui_fragment.glsl.h"
#include "engine/render/gl/shaders/ui_vertex.glsl.h"

#include <cstddef>
#include <epoxy/gl.h>
#include <string>

namespace Brackenfold::Engine::gl {

namespace {

// The attributes set up in create read this layout by offset, so a change here has to be matched
// there and in the vertex shader. local runs from (0, 0) to (1, 1) across the quad, whatever part
// of the texture uv picks out.
struct UiVertex {
    float position[2];
    float uv[2];
    float local[2];
};

// Corners go round the quad from (x0, y0): a, b, c, d. Six vertices per quad is a count draw
// relies on to find a quad's place in the buffer.
void addQuad(std::vector<UiVertex>& out, const Quad2D& q) {
    const UiVertex a{{q.x0, q.y0}, {q.u0, q.v0}, {0, 0}}, b{{q.x1, q.y0}, {q.u1, q.v0}, {1, 0}},
        c{{q.x1, q.y1}, {q.u1, q.v1}, {1, 1}}, d{{q.x0, q.y1}, {q.u0, q.v1}, {0, 1}};
    // The two triangles share the diagonal a to c.
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Quads drawn with the same texture and uniforms go in one draw.
bool sameDraw(const Quad2D& a, const Quad2D& b) {
    return a.image == b.image && a.glyphPage == b.glyphPage && a.color == b.color &&
           a.radialFill == b.radialFill;
}

} // namespace

// The GL context has to be current here, as the names are deleted in it.
OverlayPass::~OverlayPass() {
    deleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    dropGlyphPages();
}

bool OverlayPass::create(bool desktop, Log& log) {
    program_ = linkProgram(glsl::kUiVertex, glsl::kUiFragment, desktop, log);
    if (!program_) return false;
    uScreen_ = uniform(program_, "u_screen");
    uColor_ = uniform(program_, "u_color");
    uTexture_ = uniform(program_, "u_texture");
    uAlphaAtlas_ = uniform(program_, "u_alphaAtlas");
    uFill_ = uniform(program_, "u_fill");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // glVertexAttribPointer records the buffer bound at that moment, so the bind comes before the
    // attributes; the buffer gets its contents in draw.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, local)));
    glBindVertexArray(0);
    return true;
}

void OverlayPass::dropGlyphPages() {
    // Clearing the vector also makes syncGlyphPages take page 0 onwards as new.
    if (!glyphTextures_.empty())
        glDeleteTextures(static_cast<GLsizei>(glyphTextures_.size()), glyphTextures_.data());
    glyphTextures_.clear();
}

// Rows can be patched only when this list directly follows the last one. After serial 7, list 8
// from the same maker and generation is patched; list 9 drops the textures and sends whole pages,
// because the changed rows of list 8 never arrived.
void OverlayPass::syncGlyphPages(const DrawList2D& list) {
    // Pages this pass has not followed from list to list are all taken as new.
    if (list.glyphMaker != glyphMaker_ || list.glyphGeneration != glyphGeneration_ ||
        list.serial != glyphSerial_ + 1)
        dropGlyphPages();
    glyphMaker_ = list.glyphMaker;
    glyphGeneration_ = list.glyphGeneration;
    glyphSerial_ = list.serial;
    // Coverage is one byte per texel with no padding between rows; the default alignment of 4
    // would misread a page whose size is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t i = 0; i < list.glyphPages.size(); ++i) {
        const GlyphPageImage& page = list.glyphPages[i];
        // Textures are appended in page order, so the index in glyphTextures_ is the page number
        // that quads refer to.
        if (i >= glyphTextures_.size()) {
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, page.size, page.size, 0, GL_RED, GL_UNSIGNED_BYTE,
                         page.coverage);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glyphTextures_.push_back(t);
        } else if (page.dirtyBottom > page.dirtyTop) {
            glBindTexture(GL_TEXTURE_2D, glyphTextures_[i]);
            // Whole rows from dirtyTop up to but not including dirtyBottom. On a page 512 wide
            // with rows 10 to 14 changed, 4 rows go out, starting at byte 5120.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, page.dirtyTop, page.size, page.dirtyBottom - page.dirtyTop,
                            GL_RED, GL_UNSIGNED_BYTE,
                            page.coverage + static_cast<std::size_t>(page.dirtyTop) * page.size);
        }
    }
}

void OverlayPass::draw(const DrawList2D& list, TextureCache& textures, int width, int height) {
    glActiveTexture(GL_TEXTURE0);
    // Comes before the check for an empty list: a list without quads still counts in the serial
    // and may bring changed rows.
    syncGlyphPages(list);
    if (list.quads.empty()) return;
    std::vector<UiVertex> vertices;
    vertices.reserve(list.quads.size() * 6);
    for (const Quad2D& q : list.quads)
        addQuad(vertices, q);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The second pair of factors keeps the window's alpha as it was while colours blend.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uTexture_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    // Only neighbours are joined, so the order of overlapping quads holds. If quads 0 to 2 match
    // and quad 3 differs, the first call draws 18 vertices from 0 and the next starts at vertex
    // 18.
    for (std::size_t first = 0; first < list.quads.size();) {
        const Quad2D& q = list.quads[first];
        std::size_t end = first + 1;
        while (end < list.quads.size() && sameDraw(q, list.quads[end]))
            ++end;
        const bool glyphs = q.glyphPage >= 0;
        // A negative index turns into a huge one here, so the sign of the original is tested
        // before either value is used.
        const auto page = static_cast<std::size_t>(q.glyphPage), image = static_cast<std::size_t>(q.image);
        if (glyphs && page >= glyphTextures_.size()) { // a page the list does not have: nothing to show
            first = end;
            continue;
        }
        glUniform4f(uColor_, q.color.r, q.color.g, q.color.b, q.color.a);
        if (glyphs)
            glBindTexture(GL_TEXTURE_2D, glyphTextures_[page]);
        else
            glBindTexture(GL_TEXTURE_2D,
                          textures.get(q.image >= 0 && image < list.images.size() ? list.images[image]
                                                                                  : std::string()));
        glUniform1f(uAlphaAtlas_, glyphs ? 1.0f : 0.0f);
        // Any negative fill is passed on as -1.
        glUniform1f(uFill_, q.radialFill >= 0 ? q.radialFill : -1.0f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((end - first) * 6));
        first = end;
    }
    // Depth testing and culling go back on, as SurfacePass::beginFrame sets them.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

} // namespace Brackenfold::Engine::gl

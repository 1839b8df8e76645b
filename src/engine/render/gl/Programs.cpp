/*
 * Builds GL programs from two shader bodies, and wraps uniform lookup and deletion for the passes.
 * linkProgram compiles both stages through compile, which puts the language header in front, and
 * reports failure as 0 after logging the driver's message. A GL context must be current for
 * everything here.
 */
#include "engine/render/gl/Programs.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>

namespace Brackenfold::Engine::gl {

namespace {

const char* const kDesktopHeader = "#version 330 core\n";
// GLSL ES gives fragment shaders no default precision for floats, so it is set here and the shared
// bodies need not name one.
const char* const kEmbeddedHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

GLuint compile(GLenum kind, const char* body, bool desktop, Log& log) {
    // The header has to be the first string, as #version may follow nothing but white space and
    // comments.
    const char* parts[] = {desktop ? kDesktopHeader : kEmbeddedHeader, body};
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer message is cut to fit, with its end mark kept.
        char text[2048] = {};
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        log.error(std::string("A shader did not compile: ") + text);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

bool isDesktopContext() {
    return epoxy_is_desktop_gl();
}

std::string describeContext() {
    auto text = [](GLenum name) {
        // glGetString returns null on an error, which std::string must not be given.
        const auto* t = reinterpret_cast<const char*>(glGetString(name));
        return std::string(t ? t : "?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

unsigned linkProgram(const char* vertex, const char* fragment, bool desktop, Log& log) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, desktop, log);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, desktop, log);
    // Both stages are compiled before this check, so one attempt logs the errors of both;
    // whichever did compile is freed.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes away with the program, so
    // neither path below has to free it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(p, sizeof text, nullptr, text);
        log.error(std::string("A shader program did not link: ") + text);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// GL ignores a value set at location -1, so passes can set a uniform that the linker removed.
int uniform(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

void deleteProgram(unsigned program) {
    if (program) glDeleteProgram(program);
}

} // namespace Brackenfold::Engine::gl

#pragma once

// Shader programs on the current GL context. The GLSL of every program lives in shaders/NAME.glsl, written
// once in the common part of GLSL 3.30 and GLSL ES 3.00 and built into the program as text
// (shaders/NAME.glsl.h in the build tree); the line that names the language goes in front when it is built.
// GL object names are GLuint (unsigned int), kept as such so that this header needs no GL header.

#include <string>

namespace Brackenfold::Engine {
class Log;
}

namespace Brackenfold::Engine::gl {

// True on desktop OpenGL, false on OpenGL ES.
bool isDesktopContext();
// "VERSION on RENDERER" of the current context, for the log.
std::string describeContext();

// The program of these two shaders, or 0 with the compiler's or linker's message in the log.
unsigned linkProgram(const char* vertex, const char* fragment, bool desktop, Log& log);
// Looks up a uniform of a program; -1 when the program does not use it.
int uniform(unsigned program, const char* name);
void deleteProgram(unsigned program);

} // namespace Brackenfold::Engine::gl

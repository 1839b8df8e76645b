# Turns one GLSL file into a C++ header holding its text, so the shaders are part of the program and never
# read from disk. Run as a script: cmake -DINPUT=<file.glsl> -DOUTPUT=<header> -DNAME=<identifier> -P ...
file(READ "${INPUT}" text)
set(delimiter "glsl")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the text ')${delimiter}\"', which ends the embedded string early.")
endif()
set(header "// Made from ${INPUT} at build time; edit that file instead.\n#pragma once\n\n")
string(APPEND header "namespace Brackenfold::Engine::gl::glsl {\n")
string(APPEND header "inline constexpr const char* ${NAME} = R\"${delimiter}(${text})${delimiter}\";\n")
string(APPEND header "} // namespace Brackenfold::Engine::gl::glsl\n")
file(WRITE "${OUTPUT}" "${header}")

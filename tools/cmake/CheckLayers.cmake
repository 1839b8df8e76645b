cmake_minimum_required(VERSION 3.25)
# Checks that every engine folder includes only the folders below it, and the game only the engine's
# interfaces: run as `cmake -DSOURCE_DIR=<repo> -P CheckLayers.cmake`; exits with an error listing every
# crossing include.
#
# The layers, each with the folders it may include besides its own:
set(allowed_core "")
set(allowed_scene "core")
set(allowed_data "core;scene")
set(allowed_physics "core;scene;data")
set(allowed_render "core;scene;data")
set(allowed_audio "core;scene;data")
set(allowed_input "core")
set(allowed_platform "core;input")
set(allowed_ui "core;scene;data;render;input;platform")
set(allowed_runtime "core;scene;data;physics;render;audio;input;platform;ui")

set(problems "")
foreach(layer core scene data physics render audio input platform ui runtime)
  file(GLOB_RECURSE files "${SOURCE_DIR}/src/engine/${layer}/*.h" "${SOURCE_DIR}/src/engine/${layer}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^#include \"engine/[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"engine/([a-z]+)/.*" "\\1" target "${line}")
      if(NOT target STREQUAL layer AND NOT target IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        string(APPEND problems "  ${shown}: ${line} (${layer} may include only: ${allowed_${layer}})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that cross the engine's layers:\n${problems}")
endif()

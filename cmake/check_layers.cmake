# Fails the build when a source file includes a header of a layer above its
# own. Run with -DSRC=<source dir>/src; -DTOOLS=<source dir>/tools checks the
# companion commands as one more layer.
#
#   app -> features (cards listing print help) -> tui -> platform
#                                              -> store -> platform
#   tools (companion commands) -> store -> platform
set(allowed_platform platform)
set(allowed_tui platform tui)
set(allowed_store platform store)
set(features cards listing print help)
foreach(f ${features})
  set(allowed_${f} platform tui store ${features})
endforeach()
set(allowed_app platform tui store ${features} app)
# support/cards.h: the generated cards, themselves on store alone.
set(allowed_tools platform store tools support)

set(bad "")
set(dirs)
file(GLOB layers RELATIVE "${SRC}" "${SRC}/*")
foreach(layer ${layers})
  if(NOT IS_DIRECTORY "${SRC}/${layer}")
    continue()
  endif()
  if(NOT DEFINED allowed_${layer})
    list(APPEND bad "src/${layer}/ is not a known layer: add it to cmake/check_layers.cmake")
    continue()
  endif()
  list(APPEND dirs "${SRC}/${layer}")
endforeach()
if(DEFINED TOOLS)
  list(APPEND dirs "${TOOLS}")
endif()

foreach(dir ${dirs})
  get_filename_component(layer "${dir}" NAME)
  get_filename_component(base "${dir}" DIRECTORY)
  if(base STREQUAL "${SRC}")
    get_filename_component(base "${SRC}" DIRECTORY)
  endif()
  file(GLOB_RECURSE files "${dir}/*.h" "${dir}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*" "\\1" target "${line}")
      list(FIND allowed_${layer} "${target}" ok)
      if(ok EQUAL -1)
        file(RELATIVE_PATH rel "${base}" "${file}")
        list(APPEND bad "${rel}: ${layer}/ may not include ${target}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(bad)
  list(JOIN bad "\n  " msg)
  message(FATAL_ERROR "Upward include across layers:\n  ${msg}")
endif()

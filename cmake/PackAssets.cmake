# gorble_pack_assets(SRC_DIR <dir> OUT_DIR <dir> BYTE <0..255> [TARGET <name>])
#
# Packs every file below SRC_DIR into OUT_DIR at the same relative path, through csbpack:
# XORed with BYTE, except files under sound/ and ".db" files (copied as they are); ".csb"
# scene documents are checked first and a broken one fails the build with its file and line.
# One build step per file, so an edit repacks only that file. The step's target (default
# assets_<folder name of SRC_DIR>) is part of ALL and is added to the global property
# GORBLE_ASSET_TARGETS. Callable from any CMakeLists.txt; add files and re-run the build
# (the file list is globbed with CONFIGURE_DEPENDS).
function(gorble_pack_assets)
  cmake_parse_arguments(P "" "SRC_DIR;OUT_DIR;BYTE;TARGET" "" ${ARGN})
  if(NOT P_SRC_DIR OR NOT P_OUT_DIR OR "${P_BYTE}" STREQUAL "")
    message(FATAL_ERROR "gorble_pack_assets: SRC_DIR, OUT_DIR and BYTE are required")
  endif()
  if(NOT TARGET csbpack)
    message(FATAL_ERROR "gorble_pack_assets: the csbpack tool (tools/csbpack) is not defined yet")
  endif()
  get_filename_component(_src "${P_SRC_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(_out "${P_OUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  if(P_TARGET)
    set(_target ${P_TARGET})
  else()
    get_filename_component(_leaf "${_src}" NAME)
    string(MAKE_C_IDENTIFIER "assets_${_leaf}" _target)
  endif()
  file(GLOB_RECURSE _files RELATIVE "${_src}" CONFIGURE_DEPENDS "${_src}/*")
  list(FILTER _files EXCLUDE REGEX "(^|/)(CMakeLists\\.txt|\\.[^/]*)$")
  list(SORT _files)
  set(_outputs "")
  foreach(_rel IN LISTS _files)
    add_custom_command(
      OUTPUT "${_out}/${_rel}"
      COMMAND csbpack --byte ${P_BYTE} --src-root "${_src}" --out-root "${_out}" "${_rel}"
      DEPENDS "${_src}/${_rel}" csbpack
      COMMENT "Packing ${_rel}"
      VERBATIM)
    list(APPEND _outputs "${_out}/${_rel}")
  endforeach()
  add_custom_target(${_target} ALL DEPENDS ${_outputs})
  set_property(GLOBAL APPEND PROPERTY GORBLE_ASSET_TARGETS ${_target})
endfunction()

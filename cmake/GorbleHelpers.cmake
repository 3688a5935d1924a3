# Adds every directory below ROOT that holds a CMakeLists.txt, outermost first, so each
# area owns its own build file and no shared list has to be edited to add one.
function(gorble_add_subdirs ROOT)
  if(NOT EXISTS ${ROOT})
    return()
  endif()
  file(GLOB_RECURSE _lists RELATIVE ${ROOT} CONFIGURE_DEPENDS ${ROOT}/*/CMakeLists.txt)
  list(SORT _lists)
  set(_added "")
  foreach(_l IN LISTS _lists)
    get_filename_component(_d ${_l} DIRECTORY)
    # skip a directory nested inside one already added: its parent adds it
    set(_nested FALSE)
    foreach(_a IN LISTS _added)
      string(FIND "${_d}/" "${_a}/" _pos)
      if(_pos EQUAL 0)
        set(_nested TRUE)
      endif()
    endforeach()
    if(NOT _nested)
      add_subdirectory(${ROOT}/${_d})
      list(APPEND _added ${_d})
    endif()
  endforeach()
endfunction()

# gorble_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l])
# One test executable, its cases registered with CTest one by one.
function(gorble_add_gtest NAME)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_compile_options(${NAME} PRIVATE ${GORBLE_WARNINGS})
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # the trees are known at build time too, for tests that read committed data or built files
  target_compile_definitions(${NAME} PRIVATE GORBLE_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GORBLE_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # one ENVIRONMENT entry per variable: a list here would be split into separate properties
  gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}"
    ENVIRONMENT "GORBLE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# gorble_add_bench(NAME SOURCES ... LIBS ...)
function(gorble_add_bench NAME)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${B_SOURCES})
  target_compile_options(${NAME} PRIVATE ${GORBLE_WARNINGS})
  target_link_libraries(${NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
endfunction()

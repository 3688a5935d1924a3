# Sanitizer and fuzzer trees (docs/sanitizers.md). Both options apply to every target of the
# tree, third-party code included, so a fault anywhere in a call path is caught.
#
#   GORBLE_SANITIZE  AddressSanitizer (leak checking included) + UndefinedBehaviorSanitizer;
#                    any undefined-behaviour finding aborts, so it fails the test run.
#   GORBLE_FUZZ      the same under clang, plus libFuzzer coverage; adds the targets in fuzz/
#                    (build target "fuzzers"). Configure with CC=clang-14 CXX=clang++-14.
option(GORBLE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(GORBLE_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

set(GORBLE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)

if(GORBLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GORBLE_FUZZ needs clang (CC=clang-14 CXX=clang++-14)")
  endif()
  add_compile_options(${GORBLE_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=address,undefined)
elseif(GORBLE_SANITIZE)
  add_compile_options(${GORBLE_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# The leak suppressions for the embedded Java VM, for LSAN_OPTIONS=suppressions=...
set(GORBLE_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

# What every build of the program's code shares, the program's own and the
# fuzzers' alike: the language, the warnings, the floating-point rules and
# the core library.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Printed figures depend on every single-precision step being rounded on its
# own, so no contraction into fused multiply-add, on any target.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -ffp-contract=off)

# AddressSanitizer and UndefinedBehaviorSanitizer on all that is built
# after, the first fault ending the run.
function(trellis_use_sanitizers)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endfunction()

get_filename_component(TRELLIS_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The library NAME of every source of src/ but main.cpp. The terminal is
# looked up in the terminfo database through libtinfo; its headers and link
# library come with libncurses-dev.
function(trellis_add_core name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${TRELLIS_ROOT}/src/*.cpp)
  list(REMOVE_ITEM sources ${TRELLIS_ROOT}/src/main.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${TRELLIS_ROOT}/src)
  find_path(TERMINFO_INCLUDE_DIR term.h REQUIRED)
  find_library(TINFO_LIBRARY tinfo REQUIRED)
  target_include_directories(${name} PRIVATE ${TERMINFO_INCLUDE_DIR})
  target_link_libraries(${name} PRIVATE ${TINFO_LIBRARY})
endfunction()

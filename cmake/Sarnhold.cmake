# sarnhold_library(NAME [SUBDIRS dir...] [DEPS lib...] [SYSTEM target...])
# One static library per folder, made of every .cpp file in the folder (not below it) and in
# each of the SUBDIRS named (a folder split into subfolders that still builds one library).
function(sarnhold_library name)
  cmake_parse_arguments(A "" "" "SUBDIRS;DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${A_SUBDIRS})
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND srcs ${sub_srcs})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# sarnhold_tests(NAME [DEPS lib...])
# One GoogleTest executable per test folder, made of every .cpp file in it.
function(sarnhold_tests name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} test_game_folder GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    SARNHOLD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SARNHOLD_GAME_DIR="${SARNHOLD_GAME_DIR}")
  # Every test runs with SDL's dummy video and audio drivers. They are given by the program
  # that starts each test (env), since a test property can carry only one variable through
  # test discovery.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "env;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  # A parameterised test keeps its own name (its parameter's name or index), without the
  # parameter's value after it: ctest cannot read back the times of a name with spaces, and
  # starts the tests it has times of longest first.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
endfunction()

# sarnhold_executable(NAME SOURCES ... DEPS ...)
# A program of the product, written into the game's exes/ folder.
function(sarnhold_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SARNHOLD_GAME_DIR}/exes)
endfunction()

# sarnhold_glide_worker_runs(TARGET)
# The whole test program once more with each fixed count of drawing workers of the software 3D
# device (the discovered tests run with the default count): every result must be the same.
function(sarnhold_glide_worker_runs target)
  if(NOT TARGET ${target})
    return()
  endif()
  foreach(n 1 2 4)
    add_test(NAME GlideThreads${n}.${target}
             COMMAND env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SARNHOLD_GLIDE_THREADS=${n}
                     $<TARGET_FILE:${target}> --gtest_brief=1)
  endforeach()
endfunction()

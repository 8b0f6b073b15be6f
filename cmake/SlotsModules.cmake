# One static library per source folder: every .cpp in the folder is part of it, so adding a
# file needs no CMake edit. Headers are included from the project root ("core/CSReels.h").
# What differs between the desktop and the browser sits in the folder's desktop/ and web/
# subfolders; the build takes the one of its platform.
if(EMSCRIPTEN)
  set(SLOTS_PLATFORM web)
else()
  set(SLOTS_PLATFORM desktop)
endif()
function(slots_module name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/${SLOTS_PLATFORM}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest case by case.
function(slots_tests name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock slots_test_main)
  target_compile_definitions(${name} PRIVATE
    SLOTS_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SLOTS_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()

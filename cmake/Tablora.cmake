# Warnings are on everywhere and must stay clean.
set(TABLORA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)

# One library per folder: every .cpp of the folder (new files need no edit here); with RECURSE,
# also those of its subfolders.
function(tablora_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "PUBLIC_DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  set(glob GLOB)
  if(ARG_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(${glob} headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${TABLORA_WARNINGS})
  else()
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS})
  endif()
endfunction()

# One test executable per *Test.cpp file of a tests/ folder, each test case run by CTest on its own.
# Every test needs the private servers of the run (started once by the fixture "servers",
# tests/CMakeLists.txt) and runs offscreen.
function(tablora_tests)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(source ${test_sources})
    get_filename_component(stem ${source} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} tablora_testsupport tablora_gtest_main
                          GTest::gtest GTest::gmock)
    target_compile_options(${target} PRIVATE ${TABLORA_WARNINGS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    gtest_discover_tests(${target}
      TEST_PREFIX "${folder}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES FIXTURES_REQUIRED servers
                 TIMEOUT 300
                 ENVIRONMENT "TABLORA_TEST_MARIADB=${TABLORA_MARIADB_INFO};QT_QPA_PLATFORM=offscreen;TABLORA_HOME=${CMAKE_BINARY_DIR}/test-home"
                 ${TABLORA_BABELFISH_ENVIRONMENT})
  endforeach()
endfunction()

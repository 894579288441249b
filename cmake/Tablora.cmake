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
#   tablora_tests(DEPS <libraries> [APPLICATION NONE|CORE|WIDGETS] [SERVERS <programs>])
# APPLICATION is what every program of the folder runs in: NONE (GoogleTest's own main, no Qt, the
# default), CORE (a QCoreApplication) or WIDGETS (a QApplication, offscreen, and Qt Test).
# SERVERS names the programs (by file stem, e.g. MySqlCatalogTest) that reach the private servers of
# the run: only they require the fixture "servers" (tests/CMakeLists.txt), get its environment and
# link tablora_testservers, so any other program that reaches for a server does not link. They run
# in at least a QCoreApplication, as the servers' harness starts programs of its own.
function(tablora_tests)
  cmake_parse_arguments(ARG "" "APPLICATION" "DEPS;SERVERS" ${ARGN})
  if(NOT ARG_APPLICATION)
    set(ARG_APPLICATION NONE)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(program ${ARG_SERVERS})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp)
      message(FATAL_ERROR "tests/${folder}: SERVERS names ${program}, which has no ${program}.cpp")
    endif()
  endforeach()
  foreach(source ${test_sources})
    get_filename_component(stem ${source} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} tablora_testsupport GTest::gtest GTest::gmock)
    set(application ${ARG_APPLICATION})
    set(environment "QT_QPA_PLATFORM=offscreen;TABLORA_HOME=${CMAKE_BINARY_DIR}/test-home")
    set(servers "")
    if(stem IN_LIST ARG_SERVERS)
      target_link_libraries(${target} PRIVATE tablora_testservers)
      if(application STREQUAL "NONE")
        set(application CORE)
      endif()
      list(PREPEND environment "TABLORA_TEST_MARIADB=${TABLORA_MARIADB_INFO}")
      set(servers FIXTURES_REQUIRED servers ${TABLORA_BABELFISH_ENVIRONMENT})
    endif()
    if(application STREQUAL "WIDGETS")
      target_link_libraries(${target} PRIVATE tablora_testsupport_ui tablora_gtest_main Qt6::Test)
    elseif(application STREQUAL "CORE")
      target_link_libraries(${target} PRIVATE tablora_gtest_core_main)
    elseif(application STREQUAL "NONE")
      target_link_libraries(${target} PRIVATE GTest::gtest_main)
    else()
      message(FATAL_ERROR "tablora_tests: APPLICATION ${application} is none of NONE, CORE, WIDGETS")
    endif()
    target_compile_options(${target} PRIVATE ${TABLORA_WARNINGS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    gtest_discover_tests(${target}
      TEST_PREFIX "${folder}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300
                 ENVIRONMENT "${environment}"
                 ${servers})
  endforeach()
endfunction()

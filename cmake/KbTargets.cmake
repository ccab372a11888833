# Target helpers shared by every folder of the project.
#
# Each folder holds its sources flat; a folder's `tests/` holds its tests and
# `main.cpp` (where present) is a program's entry point, kept out of the
# folder's library. New files are picked up at the next build.

# Qt modules and warnings that every target of ours uses alike, so that the
# one precompiled header below is valid for all of them.
add_library(kb_qt INTERFACE)
target_link_libraries(kb_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network)
target_compile_options(kb_qt INTERFACE -Wall -Wextra)
target_include_directories(kb_qt INTERFACE ${CMAKE_SOURCE_DIR})

# The headers nearly every file includes; whole-module headers would make the
# precompiled header several times larger and every compile slower.
set(KB_PCH_HEADERS
  <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QDate> <QDateTime>
  <QDir> <QFile> <QFileInfo> <QObject> <QRegularExpression> <QTextStream> <QTimer>
  <QColor> <QFont> <QPainter> <QApplication> <QWidget> <QDialog> <QMainWindow>
  <QLabel> <QPushButton> <QLineEdit> <QComboBox> <QCheckBox> <QLayout>
  <vector> <string> <memory> <functional> <optional>)
add_library(kb_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(kb_pch PUBLIC kb_qt)
target_precompile_headers(kb_pch PUBLIC ${KB_PCH_HEADERS})

# The tests' own: the same headers and the test frameworks', which every
# test file includes, without optimisation. The tests' code is nearly half
# of a clean build and none of it ships; what it tests, the libraries and
# programs, is built optimised as it ships. Qt's test header stays out: it
# reads each test folder's own build folder, a macro the header cannot share.
add_library(kb_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(kb_test_pch PUBLIC kb_qt GTest::gtest GTest::gmock)
# A unity build includes each test file into its unit, so GCC takes a
# fixture in a file's anonymous namespace for a header's and warns of the
# tests derived from it (-Wsubobject-linkage), which it does not for a file
# compiled on its own.
target_compile_options(kb_test_pch PUBLIC -O0 -Wno-subobject-linkage)
target_precompile_headers(kb_test_pch PUBLIC ${KB_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

function(kb_use_pch target)
  target_precompile_headers(${target} REUSE_FROM kb_pch)
  kb_unity_alone(${target})
endfunction()

# A unity build (CMAKE_UNITY_BUILD, as scripts/build configures) compiles a
# target's files eight to a unit. The files listed in cmake/UnityAlone.cmake
# are compiled on their own: each has a file-local name (a help topic, a
# button helper) or an include of its own moc output that another file of its
# target would meet in the same unit.
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)
function(kb_unity_alone target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src ${srcs})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    if(rel IN_LIST KB_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# kb_sources(<var> <dir>): the library sources of one folder.
function(kb_sources var dir)
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# kb_library(<name> <dir> [LIBS ...]): a static library of one folder.
# Does nothing while the folder has no sources yet.
function(kb_library name dir)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  kb_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC kb_qt ${A_LIBS})
  kb_use_pch(${name})
endfunction()

# What every test runs with, and where the broker tests' shared node lives.
set(KB_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
set(KB_TEST_BROKER_DIR ${CMAKE_BINARY_DIR}/test-broker)

# kb_tests(<dir> [LIBS ...]): the test executable of one folder, named from
# the folder's path (platform/jet -> platform_jet_tests).
function(kb_tests dir)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp ${dir}/tests/*.h)
  if(NOT srcs)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  string(REPLACE "/" "_" name "${rel}_tests")
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LIBS} kb_testsupport kb_test_pch)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_precompile_headers(${name} REUSE_FROM kb_test_pch)
  kb_unity_alone(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${KB_TEST_ENVIRONMENT}" TIMEOUT 300)
endfunction()

# kb_test_properties(<test executable> <regex> <name> <properties>): the
# tests of the executable whose names match the regex get the properties.
# Their names are known only when ctest lists them, so the script that sets
# them runs then, after the listing.
function(kb_test_properties target regex name properties)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.cmake)
  string(REPLACE "\\" "\\\\" regex "${regex}")
  file(WRITE ${script}
    "foreach(test IN LISTS ${target}_TESTS)\n"
    "  if(test MATCHES \"${regex}\")\n"
    "    set_tests_properties(\${test} PROPERTIES ${properties})\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# kb_broker_tests(<test executable> <regex>): the matching tests share the
# RabbitMQ node of the ctest run, which the fixture tests of testsupport/
# start before them and stop after them.
function(kb_broker_tests target regex)
  kb_test_properties(${target} "${regex}" broker
    "FIXTURES_REQUIRED kb_broker ENVIRONMENT \"${KB_TEST_ENVIRONMENT};KEELBOOK_TEST_BROKER=${KB_TEST_BROKER_DIR}\"")
endfunction()

# kb_own_node_tests(<test executable> <regex>): the matching tests start a
# RabbitMQ node of their own and ask it for its queues, each start and each
# question an Erlang machine of its own. On a machine with every core busy
# one such test took 299 s, where it takes 26-56 s on an idle one: their
# limit leaves four times the busy machine's time.
function(kb_own_node_tests target regex)
  kb_test_properties(${target} "${regex}" own_node "TIMEOUT 1200")
endfunction()

# kb_program(<name> <main.cpp> [LIBS ...]): a program in the program folder.
function(kb_program name main)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE kb_qt ${A_LIBS})
  kb_use_pch(${name})
endfunction()

# kb_folder_library(<name> <folder> ...): one library of several folders
# that call each other freely, as the forms of one program do, and one test
# executable per folder.
function(kb_folder_library name)
  set(all)
  foreach(folder ${ARGN})
    kb_sources(srcs ${CMAKE_SOURCE_DIR}/${folder})
    list(APPEND all ${srcs})
  endforeach()
  if(NOT all)
    # A deliverable whose folders are still empty links as an empty library.
    set(all ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  endif()
  add_library(${name} STATIC ${all})
  target_link_libraries(${name} PUBLIC kb_platform)
  kb_use_pch(${name})
  foreach(folder ${ARGN})
    kb_tests(${CMAKE_SOURCE_DIR}/${folder} LIBS ${name} kb_testsupport_ui kb_testsupport_print)
  endforeach()
endfunction()

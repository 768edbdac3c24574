# Helpers that give every subsystem the same shape:
#   <sub>/src/...      logic, no Qt Widgets    -> library ll_<sub>
#   <sub>/ui/...       windows (Qt Widgets)    -> library ll_<sub>_ui
# Headers live beside their sources and are included from the repository root,
# e.g. #include "engine/src/table/table_file.h".
#
# Layering is enforced twice: at configure time no library below the user
# interface may link Qt6::Widgets, and at build time tools/check_layers.sh fails
# the build when a file includes a header of a subsystem it may not depend on.

set(LL_ALL_LIBS "" CACHE INTERNAL "")
set(LL_NON_UI_LIBS "" CACHE INTERNAL "")

function(ll_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(LL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(LL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# moc runs only for targets with a file that declares a Qt meta-object: the
# scan and the empty compilation unit it adds otherwise cost every other
# target a step on a fresh build.
function(ll_automoc_if_needed target)
  foreach(f ${ARGN})
    file(STRINGS ${f} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(hits)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()

# ll_library(NAME name DIR dir [UI] [DEPS ...])
function(ll_library)
  cmake_parse_arguments(A "UI" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  # tools/ holds executables with their own main(); never part of the library.
  list(FILTER srcs EXCLUDE REGEX "/tools/")
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_empty.cpp)
    file(WRITE ${stub} "// ${A_NAME} has no sources yet.\n")
    set(srcs ${stub})
  endif()
  add_library(${A_NAME} STATIC ${srcs})
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  # A library compiles its sources eight to a unit: the Qt and engine headers
  # are parsed once per unit instead of once per file, which halves a fresh
  # build. Helpers private to a file must therefore have names of their own.
  set_target_properties(${A_NAME} PROPERTIES POSITION_INDEPENDENT_CODE ON
    UNITY_BUILD ${LL_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  ll_automoc_if_needed(${A_NAME} ${srcs})
  ll_warnings(${A_NAME})
  set(LL_ALL_LIBS "${LL_ALL_LIBS};${A_NAME}" CACHE INTERNAL "")
  if(NOT A_UI)
    set(LL_NON_UI_LIBS "${LL_NON_UI_LIBS};${A_NAME}" CACHE INTERNAL "")
  endif()
endfunction()

# ll_test_exe(NAME name SOURCES ... LIBS ...): one GoogleTest executable.
function(ll_test_exe)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(name ${A_NAME})
  set(srcs ${A_SOURCES})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE LL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  ll_automoc_if_needed(${name} ${srcs})
  ll_warnings(${name})
  # The test code itself is compiled without optimisation (the libraries it
  # tests keep the build type's): optimising test bodies was most of a fresh
  # test build's time and bought nothing. Like the libraries, test files are
  # compiled eight to a unit, which parses GoogleTest and Qt once per unit;
  # each test file wraps its code in a namespace named after the file, so
  # files of one unit cannot clash (a fixture of such a file derives from a
  # type of an unnamed namespace, which is why that warning is off).
  target_compile_options(${name} PRIVATE -O0 -Wno-subobject-linkage)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${LL_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()

function(_ll_collect_links target out)
  set(seen ${${out}})
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    foreach(l ${links})
      if(NOT l IN_LIST seen)
        list(APPEND seen ${l})
        if(TARGET ${l})
          get_target_property(aliased ${l} ALIASED_TARGET)
          if(aliased)
            set(l ${aliased})
          endif()
          get_target_property(type ${l} TYPE)
          if(NOT type STREQUAL "INTERFACE_LIBRARY")
            _ll_collect_links(${l} seen)
          endif()
        endif()
      endif()
    endforeach()
  endif()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(ll_check_layering)
  foreach(lib ${LL_NON_UI_LIBS})
    if(lib)
      set(all "")
      _ll_collect_links(${lib} all)
      foreach(l ${all})
        if(l MATCHES "Widgets|Charts|_ui$")
          message(FATAL_ERROR "${lib} is below the user interface but links ${l}")
        endif()
      endforeach()
    endif()
  endforeach()
  add_custom_target(ll_layer_check ALL
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check_layers.sh ${PROJECT_SOURCE_DIR}
    COMMENT "Checking include layering")
endfunction()

# ll_subsystem(sub DEPS ... [UI_DEPS ...]): ll_<sub> from <sub>/src and, when the
# folder exists, ll_<sub>_ui from <sub>/ui linking the logic library and Widgets.
function(ll_subsystem sub)
  cmake_parse_arguments(A "" "" "DEPS;UI_DEPS" ${ARGN})
  ll_library(NAME ll_${sub} DIR ${CMAKE_CURRENT_SOURCE_DIR}/src DEPS ${A_DEPS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/ui)
    ll_library(NAME ll_${sub}_ui DIR ${CMAKE_CURRENT_SOURCE_DIR}/ui UI
      DEPS ll_${sub} ${A_UI_DEPS} Qt6::Widgets)
  endif()
endfunction()

# Precompiled headers for every library and test program of our own, when
# KLEMVO_PRECOMPILED_HEADERS is on.
#
# A third of a translation unit's compile time goes to parsing the same Qt,
# standard library, JSON and GoogleTest headers again. A precompiled header
# with debug info is some 200 MB, so targets do not get one each: every
# target of a family (core or views, program or tests, the families whose
# compile flags differ) reuses the header of the family's first target,
# four headers in all, some 800 MB. Each holds only headers its family sees anyway (Qt
# Core and the standard library everywhere, the widget module in the views,
# GoogleTest in the tests), so sources still include what they use and
# build the same without it.
#
# klemvo_precompile_headers_under(<folder>) walks the targets made in
# <folder> and below; third-party folders are never walked.

set(KLEMVO_PCH_CORE
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QPointer>
  <QSet> <QString> <QStringList> <QTimer> <QUrl> <QUuid> <QVariant>
  <algorithm> <chrono> <functional> <memory> <optional> <utility> <vector>
  <nlohmann/json.hpp>)
set(KLEMVO_PCH_WIDGETS
  <QWidget> <QLabel> <QPushButton> <QBoxLayout> <QPainter>)
set(KLEMVO_PCH_TESTS
  <gtest/gtest.h> <gmock/gmock.h>)

function(_klemvo_links_widgets target result)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(found OFF)
  if(links)
    foreach(link IN LISTS links)
      if(link MATCHES "^(Qt6::Widgets|klemvo_ui_|klemvo_assembly|klemvo_test_main_gui)")
        set(found ON)
      endif()
    endforeach()
  endif()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

function(_klemvo_precompile target)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  # A header parsed once pays only where several sources share it.
  if(count LESS 3)
    return()
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links)
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(family program)
  if(source_dir MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
    # The test support's libraries have no GoogleTest of their own to see.
    if(NOT target MATCHES "^tests_")
      return()
    endif()
    set(family tests)
  endif()
  set(headers ${KLEMVO_PCH_CORE})
  _klemvo_links_widgets(${target} widgets)
  if(widgets)
    list(APPEND headers ${KLEMVO_PCH_WIDGETS})
    string(APPEND family _widgets)
  endif()
  if(family MATCHES "^tests")
    list(APPEND headers ${KLEMVO_PCH_TESTS})
  endif()
  get_property(donor GLOBAL PROPERTY KLEMVO_PCH_${family})
  if(NOT donor AND family MATCHES "^tests")
    # A test program's header would carry the QtTest macros naming its own
    # folders, which no other test program shares; the compiler then
    # refuses it everywhere else. An empty program with the tests' flags
    # and none of those macros makes the header instead.
    set(donor klemvo_pch_${family})
    file(WRITE ${CMAKE_BINARY_DIR}/klemvo_pch_donor.cpp "int main() { return 0; }\n")
    add_executable(${donor} ${CMAKE_BINARY_DIR}/klemvo_pch_donor.cpp)
    target_compile_options(${donor} PRIVATE -O0)
    target_link_libraries(${donor} PRIVATE klemvo_options GTest::gtest GTest::gmock)
    if(widgets)
      target_link_libraries(${donor} PRIVATE Qt6::Widgets)
    else()
      target_link_libraries(${donor} PRIVATE Qt6::Core)
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY KLEMVO_PCH_${family} ${donor})
  endif()
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY KLEMVO_PCH_${family} ${target})
  endif()
endfunction()

function(klemvo_precompile_headers_under folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    _klemvo_precompile(${target})
  endforeach()
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    klemvo_precompile_headers_under(${child})
  endforeach()
endfunction()

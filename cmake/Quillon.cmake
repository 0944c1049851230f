# Shared build rules: dependencies, warnings, sanitizers and the per-folder target helpers.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

set(CMAKE_AUTOMOC ON)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Test Network Xml)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-16)
pkg_check_modules(UCHARDET REQUIRED IMPORTED_TARGET uchardet)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
add_compile_definitions(QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)

if(QV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -g1 -O1)
  add_link_options(-fsanitize=thread)
elseif(QV_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g1 -O1)
  add_link_options(-fsanitize=address,undefined)
endif()
# Tests shrink their heaviest documents under the sanitizers, which run many times slower.
if(QV_SANITIZE)
  add_compile_definitions(QV_SANITIZED_BUILD)
endif()

# qv_library(NAME [LIBS ...]): one static library from the .cpp/.h files of the current folder
# (not its subfolders), with the repository root on the include path.
function(qv_library name)
  cmake_parse_arguments(QL "" "" "LIBS;PCH" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${QL_LIBS})
  if(QL_PCH)
    target_precompile_headers(${name} PRIVATE ${QL_PCH})
  else()
    target_precompile_headers(${name} PRIVATE <QString> <QList> <QByteArray> <vector> <memory> <functional>)
  endif()
endfunction()

# qv_test(NAME [GUI] LIBS ...): one GoogleTest executable from the *_test.cpp files of the current
# folder; GUI tests get a QApplication on the offscreen platform, the others a QCoreApplication.
function(qv_test name)
  cmake_parse_arguments(QT "GUI" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
  if(QT_GUI)
    set(_main ${PROJECT_SOURCE_DIR}/tests/support/test_main_gui.cpp)
    set(_qt Qt6::Widgets Qt6::Test)
  else()
    set(_main ${PROJECT_SOURCE_DIR}/tests/support/test_main_core.cpp)
    set(_qt Qt6::Core)
  endif()
  add_executable(${name} ${_src} ${_main})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${QT_LIBS} ${_qt} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE QV_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QString>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" DISCOVERY_TIMEOUT 60)
endfunction()

# qv_bench(NAME SOURCES ... LIBS ...): one Google Benchmark executable.
function(qv_bench name)
  cmake_parse_arguments(QB "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${QB_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${QB_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE QV_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

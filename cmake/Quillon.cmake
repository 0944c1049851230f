# Shared build rules: dependencies, warnings, sanitizers and the per-folder target helpers.
# What keeps the build fast (measured in docs/performance.md): ccache that also caches sources using a precompiled
# header, one precompiled header per kind of target shared through REUSE_FROM, unity batches for test suites, test
# and benchmark code compiled without optimisation, and mold as the linker.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # pch_defines/time_macros: ccache may cache sources compiled with a precompiled header; include_file_*: that header
  # is written by the same build, moments before its users compile. base_dir and no cwd in the hash: clones in
  # other folders (CI's fresh clone) hit the entries of earlier ones; debug paths are made relative to match.
  # inode_cache: each compile with a precompiled header hashed all of it (130-220 MB) to check a cache entry,
  # about 0.7 s per hit; ccache now keeps a file's hash by its inode and times, so a tree hashes each header once.
  set(QV_CCACHE_LAUNCHER env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1 ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QV_CCACHE_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${QV_CCACHE_LAUNCHER})
  # __FILE__ too (every test assertion, and the unity files include sources by absolute path): with the folder in
  # it, each test object of a fresh clone missed the cache. ccache hashes only the new side of these maps.
  add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=. -fmacro-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()

# mold links the test and program executables many times faster than ld.bfd; lld next.
option(QV_FAST_LINKER "Link with mold or lld when installed" ON)
if(QV_FAST_LINKER)
  find_program(QV_MOLD mold)
  find_program(QV_LLD ld.lld)
  if(QV_MOLD)
    add_link_options(-fuse-ld=mold)
  elseif(QV_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
# Debug sections compressed in the executables: the main tree's hundred and fifty test programs each carry the
# libraries' line tables (3.6 GB of the tree's 4.9 GB; a CI run once ran out of disk). gdb and addr2line read them
# as they are. zstd where mold links: the 155 executables of the main tree relinked on two cores in 29 s against
# 37 s with zlib (20 s uncompressed, but 1.4 GB more), and they are smaller than with zlib. lld 14 knows only zlib.
# The sanitizer and fuzz trees stay as they were: their symbolizers are the ones that must read them.
if(QV_FAST_LINKER AND QV_MOLD)
  set(_qv_debug_compression zstd)
else()
  set(_qv_debug_compression zlib)
endif()
set(QV_DEBUG_COMPRESSION ${_qv_debug_compression} CACHE STRING "Compression of the executables' debug sections (zstd, zlib, none)")
if(NOT QV_SANITIZE AND NOT QV_FUZZ)
  add_link_options(-Wl,--compress-debug-sections=${QV_DEBUG_COMPRESSION})
endif()

set(CMAKE_AUTOMOC ON)
# moc of one target reads only that target's headers, so it need not wait until the libraries the target links are
# built: without this every library's compiles waited for the whole chain below it, one library at a time.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Test Network Xml)
include(${CMAKE_CURRENT_LIST_DIR}/MocCache.cmake)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-16)
pkg_check_modules(UCHARDET REQUIRED IMPORTED_TARGET uchardet)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
# GitHub-flavoured CommonMark for every Markdown page (cmark and cmark-gfm export the same symbol names: only one of
# them may be linked). Its extensions library ships no pkg-config file.
pkg_check_modules(CMARK REQUIRED IMPORTED_TARGET libcmark-gfm)
find_library(CMARK_GFM_EXTENSIONS cmark-gfm-extensions REQUIRED)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# g++ collects its garbage from a heap of a few megabytes on: a batch allocates 0.5-1.4 GB, and the collections
# were 8-9 % of its CPU (test_app_shell's second batch: 20.6-21.4 s, 18.4-19.4 s without them). A batch's garbage
# then stays until its end: about 200 MB more a compile, well within what two jobs a core may take.
option(QV_GCC_LARGE_GC_HEAP "Let g++ collect garbage only past 2 GB" ON)
if(QV_GCC_LARGE_GC_HEAP AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=400 --param=ggc-min-heapsize=2097152)
endif()
add_compile_definitions(QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)

set(QV_SAN_OPTIONS "")
if(QV_SANITIZE STREQUAL "thread")
  # -Og compiles 15-18% faster than -O1 and instruments the same accesses.
  set(QV_SAN_OPTIONS -fsanitize=thread -g1 -Og)
  add_link_options(-fsanitize=thread)
elseif(QV_SANITIZE STREQUAL "address")
  # -Og: optimising the UndefinedBehaviorSanitizer's checks at -O1 costs a third more compile time than -Og.
  # Without its alignment and null checks, which were two thirds of what it added to a compile (the heaviest batch:
  # 24 s, 16 s without them, 14 s with AddressSanitizer alone): a null access still stops the run, reported by
  # AddressSanitizer with its stack, and the fuzz tree checks alignment in the readers of outside input.
  # Nor g++'s pointer-overflow and vptr checks: they were a fifth to a third of an instrumented batch's compile
  # (the line store's first batch: 13.6-15.1 s of CPU, 10.6-13.3 s without pointer-overflow, about 1.3 s less
  # without vptr). The fuzz tree (clang) still checks pointer overflow in the readers of outside input, and a use of
  # a freed object, which the vptr check would also meet, is AddressSanitizer's own report.
  set(QV_SAN_OPTIONS -fsanitize=address,undefined -fno-sanitize=alignment,null,pointer-overflow,vptr
    -fno-omit-frame-pointer -g1 -Og)
  add_link_options(-fsanitize=address,undefined)
endif()
# The fuzz tree: coverage hooks for libFuzzer and both sanitizers on every object, so that the libraries a target
# links report what the fuzzer drives them into. UndefinedBehaviorSanitizer stops at its first report (a fuzzer
# keeps only inputs that end the program); its vptr check is left out, as Qt's classes come from g++-built libraries.
if(QV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QV_FUZZ needs clang (CC=clang-14 CXX=clang++-14)")
  endif()
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=vptr -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_definitions(QV_FUZZ_BUILD)
  add_link_options(-fsanitize=address,undefined)
endif()
# A sanitizer tree may instrument only the libraries whose code runs on threads of ours (scripts/sanitize.sh names
# them), and in the ThreadSanitizer tree the test suites. The other libraries then compile exactly as in the main
# tree (same build type and flags), so they come from the cache the main tree's build has just filled instead of
# being compiled again.
set(QV_SANITIZE_LIBS "" CACHE STRING "With QV_SANITIZE: the libraries to instrument (empty: every target)")
set(QV_SAN_PER_TARGET OFF)
if(QV_SANITIZE AND QV_SANITIZE_LIBS)
  set(QV_SAN_PER_TARGET ON)
elseif(QV_SANITIZE)
  add_compile_options(${QV_SAN_OPTIONS})
endif()
# Whether a target of ours gets the sanitizer's options of its own (a per-target sanitizer tree). The
# AddressSanitizer tree's suites compile as in the main tree and come from its cache: the errors it is for lie in
# the instrumented libraries, whose every access is checked whoever calls them, and instrumenting the suites too
# (the editor control's alone is 58 test files) was a third of that tree's build. ThreadSanitizer needs its suites
# instrumented (the synchronisation in their inline code would be hidden).
function(qv_sanitized out target)
  set(_on OFF)
  if(QV_SAN_PER_TARGET)
    if(target IN_LIST QV_SANITIZE_LIBS)
      set(_on ON)
    elseif(NOT QV_SANITIZE STREQUAL "address" AND target MATCHES "^(test_|qv_pch_test)")
      set(_on ON)
    endif()
  endif()
  set(${out} ${_on} PARENT_SCOPE)
endfunction()
function(qv_sanitize_target target)
  target_compile_options(${target} PRIVATE ${QV_SAN_OPTIONS})
endfunction()

# One precompiled header per kind of target (cmake/pch/), built once in a holder and reused by every target of that
# kind. A holder carries only the compile definitions all its users share; -Werror=invalid-pch turns a header that
# cannot be reused (an option or macro that differs) into a build error instead of a silently slow build.
set(QV_PCH_DIR ${PROJECT_SOURCE_DIR}/cmake/pch)
function(qv_pch_holder name header)
  cmake_parse_arguments(PH "" "" "LIBS;OPTIONS" ${ARGN})
  add_library(${name} OBJECT ${QV_PCH_DIR}/holder.cpp)
  qv_sanitized(_san ${name})
  if(_san)
    qv_sanitize_target(${name})
  endif()
  target_link_libraries(${name} PRIVATE ${PH_LIBS})
  target_compile_options(${name} PRIVATE ${PH_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${QV_PCH_DIR}/${header})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

function(qv_reuse_pch target holder)
  target_precompile_headers(${target} REUSE_FROM ${holder})
  target_compile_options(${target} PRIVATE -Werror=invalid-pch)
  # A target without Q_OBJECT classes needs no moc at all. (Cmake looks when it configures; after adding the first
  # Q_OBJECT to a folder, run it again if the link misses the class's meta-object.)
  get_target_property(_src ${target} SOURCES)
  set(_moc OFF)
  foreach(f IN LISTS _src)
    if(EXISTS ${f})
      file(STRINGS ${f} _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(_hits)
        set(_moc ON)
        break()
      endif()
    endif()
  endforeach()
  if(NOT _moc)
    # Nothing for moc: no moc step and no empty moc collection to compile (a tenth of the steps of a build).
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# Every library links qv_platform, which brings QtCore, QtGui and QtNetwork: those definitions are common to all.
qv_pch_holder(qv_pch_core core.h LIBS Qt6::Core Qt6::Gui Qt6::Network)
qv_pch_holder(qv_pch_gui gui.h LIBS Qt6::Core Qt6::Gui Qt6::Network Qt6::Widgets)
# The windows, dialogs and commands compile at -O1 outside a Release tree: their run time goes into Qt and the
# editor control, not into their own code, and -O1 compiles them 13-22% faster than -O2 (most of a change to the
# editor control's header rebuilds them). The editor control, the text engine, the search engine and everything
# below stay at the tree's level, and a Release tree (scripts/bench.sh) compiles all at its own. Their own header
# holder, so that the header is built with the options it is used with.
set(QV_UI_AREAS app/shell app/documents app/commands app/commands/tools app/dialogs app/settings
  app/settings/fontcombo app/themes app/projects app/startpage app/language app/search/window app/search/bar
  app/search/dialogs app/search/fields app/search/results
  CACHE STRING "Folders whose libraries compile at QV_UI_OPTIONS")
# (A per-target sanitizer tree compiles them as the main tree does, from its cache; a tree instrumented as a whole
# and the fuzz tree keep their own levels.)
set(QV_UI_OPTIONS "")
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT QV_FUZZ AND (NOT QV_SANITIZE OR QV_SAN_PER_TARGET))
  set(QV_UI_OPTIONS -O1)
endif()
if(QV_UI_OPTIONS)
  qv_pch_holder(qv_pch_gui_ui gui.h LIBS Qt6::Core Qt6::Gui Qt6::Network Qt6::Widgets OPTIONS ${QV_UI_OPTIONS})
endif()
if(QV_SAN_PER_TARGET)
  # The instrumented libraries' own copies (a precompiled header holds the options it was made with).
  qv_pch_holder(qv_pch_core_san core.h LIBS Qt6::Core Qt6::Gui Qt6::Network)
  qv_pch_holder(qv_pch_gui_san gui.h LIBS Qt6::Core Qt6::Gui Qt6::Network Qt6::Widgets)
  qv_sanitize_target(qv_pch_core_san)
  qv_sanitize_target(qv_pch_gui_san)
endif()

# The editor control's header is included, directly or through other headers, by about half of the sources, and a
# change to it rebuilds every batch that holds one of them. So the batches of a target hold either sources that
# reach it or sources that do not (QV_UNITY_HUB; empty: no such split), and such a change leaves the others' batches
# alone. Reaching is followed through quoted includes of the tree's headers, resolved as the compiler would find them
# here: beside the including file, from the root, or by the header's unique path end.
set(QV_UNITY_HUB QvMemoControl/control/QvMemo.h CACHE STRING "Header whose includers are batched apart (empty: none)")

# The lookup tables _qv_resolve_include reads, made once a configure as global properties: _qvh_<path> for each
# header of Headers, _qvb_<file name> the headers of that name. (Made again in each caller's scope, as variables,
# they were about a second of each configure: 118 batched targets times 1,200 headers.)
macro(_qv_header_tables headers)
  foreach(_qvt IN LISTS ${headers})
    set_property(GLOBAL PROPERTY _qvh_${_qvt} 1)
    get_filename_component(_qvtb ${_qvt} NAME)
    set_property(GLOBAL APPEND PROPERTY _qvb_${_qvtb} ${_qvt})
  endforeach()
endmacro()

function(_qv_resolve_include from name out)
  get_filename_component(_dir ${from} DIRECTORY)
  if(_dir)
    set(_c ${_dir}/${name})
  else()
    set(_c ${name})
  endif()
  cmake_path(NORMAL_PATH _c)
  get_property(_known GLOBAL PROPERTY _qvh_${_c} SET)
  if(_known)
    set(${out} ${_c} PARENT_SCOPE)
    return()
  endif()
  get_property(_known GLOBAL PROPERTY _qvh_${name} SET)
  if(_known)
    set(${out} ${name} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(_base ${name} NAME)
  get_property(_named GLOBAL PROPERTY _qvb_${_base})
  set(_found "")
  foreach(h IN LISTS _named)
    if(h MATCHES "/${name}$" OR h STREQUAL name)
      set(_found ${h})
      break()
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# The resolved quoted includes of File (a path from the root).
macro(_qv_includes file out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${file} _qvl REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(${out} "")
  foreach(_qvline IN LISTS _qvl)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _qvn "${_qvline}")
    _qv_resolve_include(${file} ${_qvn} _qvr)
    if(_qvr)
      list(APPEND ${out} ${_qvr})
    endif()
  endforeach()
endmacro()

# Fills the global property QV_HUB_HEADERS once: the tree's headers that reach QV_UNITY_HUB, the hub among them.
function(_qv_hub_headers)
  get_property(_done GLOBAL PROPERTY QV_HUB_DONE)
  if(_done)
    return()
  endif()
  set_property(GLOBAL PROPERTY QV_HUB_DONE ON)
  set(_hdrs "")
  foreach(top platform common QvMemoControl lsp app tools plugins tests bench fuzz)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${top})
      file(GLOB_RECURSE _h LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${top}/*.h)
      list(APPEND _hdrs ${_h})
    endif()
  endforeach()
  _qv_header_tables(_hdrs)
  set(_reach ${QV_UNITY_HUB})
  set(_open "")
  foreach(h IN LISTS _hdrs)
    if(NOT h STREQUAL QV_UNITY_HUB)
      _qv_includes(${h} _inc_${h})
      list(APPEND _open ${h})
    endif()
  endforeach()
  set(_grew ON)
  while(_grew)
    set(_grew OFF)
    set(_still "")
    foreach(h IN LISTS _open)
      set(_hit OFF)
      foreach(i IN LISTS _inc_${h})
        if(i IN_LIST _reach)
          set(_hit ON)
          break()
        endif()
      endforeach()
      if(_hit)
        list(APPEND _reach ${h})
        set(_grew ON)
      else()
        list(APPEND _still ${h})
      endif()
    endforeach()
    set(_open ${_still})
  endwhile()
  set_property(GLOBAL PROPERTY QV_HUB_HEADERS ${_reach})
endfunction()

# The sources of Sources (paths from the root) that include a header reaching the hub, in Out.
function(_qv_sources_reaching_hub out)
  get_property(_reach GLOBAL PROPERTY QV_HUB_HEADERS)
  set(_r "")
  foreach(src IN LISTS ARGN)
    _qv_includes(${src} _inc)
    foreach(i IN LISTS _inc)
      if(i IN_LIST _reach)
        list(APPEND _r ${src})
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${_r} PARENT_SCOPE)
endfunction()

# qv_unity(TARGET BATCH): compiles the target's .cpp sources in batches of BATCH (0: one batch), each a generated
# file that includes its sources by their path from the repository root. (CMake's own unity files name them by
# absolute path, so that a fresh clone in another folder missed ccache's direct lookup on every batch and paid a
# preprocessor run for each hit: about a second per object in a warm two-core build.) Sources marked
# SKIP_UNITY_BUILD_INCLUSION compile on their own. SOURCES: batch only these (a second call for sources added
# later), NAME: the batches' file name (default unity).
function(qv_unity target batch)
  cmake_parse_arguments(QU "" "NAME" "SOURCES" ${ARGN})
  if(NOT QU_NAME)
    set(QU_NAME unity)
  endif()
  if(QU_SOURCES)
    set(_src ${QU_SOURCES})
  else()
    get_target_property(_src ${target} SOURCES)
  endif()
  get_target_property(_srcdir ${target} SOURCE_DIR)
  set(_members "")
  set(_rels "")
  foreach(f IN LISTS _src)
    if(NOT f MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(_abs ${f} ABSOLUTE BASE_DIR ${_srcdir})
    get_source_file_property(_alone ${_abs} SKIP_UNITY_BUILD_INCLUSION)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_abs})
    if(_alone OR _rel MATCHES "^\\.\\.")
      continue()
    endif()
    list(APPEND _members ${_abs})
    list(APPEND _rels ${_rel})
  endforeach()
  list(LENGTH _rels _n)
  if(_n LESS 2)
    return()
  endif()
  if(batch LESS 1)
    set(batch ${_n})
  endif()
  # The sources that reach the hub header first, then the others, each group in batches of its own.
  set(_groups _rels)
  if(QV_UNITY_HUB)
    _qv_hub_headers()
    _qv_sources_reaching_hub(_hub ${_rels})
    set(_rest ${_rels})
    if(_hub)
      list(REMOVE_ITEM _rest ${_hub})
    endif()
    set(_groups _hub _rest)
  endif()
  set(_i 0)
  foreach(_g IN LISTS _groups)
    list(LENGTH ${_g} _gn)
    set(_seen 0)
    set(_text "")
    foreach(_rel IN LISTS ${_g})
      string(APPEND _text "#include \"${_rel}\"\n")
      math(EXPR _seen "${_seen} + 1")
      math(EXPR _k "${_seen} % ${batch}")
      if(_k EQUAL 0 OR _seen EQUAL _gn)
        set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/${QU_NAME}_${_i}.cpp)
        # Written only when its text changes, so that a new configure rebuilds nothing.
        file(CONFIGURE OUTPUT ${_out} CONTENT "// Generated by qv_unity: one batch of ${target}.\n${_text}" @ONLY)
        target_sources(${target} PRIVATE ${_out})
        math(EXPR _i "${_i} + 1")
        set(_text "")
      endif()
    endforeach()
  endforeach()
  set_source_files_properties(${_members} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# Libraries compile in unity batches too: most of a source's compile is parsing the folder's own headers
# (QvMemo.h, MainForm.h, ...) and instantiating their templates, which a batch does once. So names at file scope
# (static functions, anonymous namespaces, file-local macros) must not repeat across the files of one library.
# Sixteen: every compile of a batch also pays a fixed cost, most of it instantiating the templates the precompiled
# header's inline code names (g++ does that again in each compile: an empty source takes about 2.4 s with the
# suites' header, 0.9 s with a library's), and fewer, larger batches pay it less often.
option(QV_UNITY "Compile each library in unity batches" ON)
set(QV_UNITY_BATCH 16 CACHE STRING "Library sources per unity batch (0: one batch per library)")
# Every source joins a batch. Helpers that several sources of a library share live in a small header of their own
# (QvBlanks.h, QvPaint in QvMemoPaint.h, CommandKeys.h, common/QvUtf16.h), taken in with a using-declaration; other
# file-scope names are the source's own. A source left out of the batches (SKIP_UNITY_BUILD_INCLUSION, which
# qv_unity honours) would pay the precompiled header and its folder's headers again (about 1.6 s for QvMemo.h).
# A build with -DQV_UNITY_BATCH=0 (one batch per library and side) shows any clash.

# qv_library(NAME [LIBS ...] [SUBDIRS ...]): one static library from the .cpp/.h files of the current folder
# (not its subfolders, but for those named by SUBDIRS: the concern folders of one class, such as the editor
# control's), with the repository root on the include path. Libraries that link QtWidgets use the widget
# precompiled header, the others the core one.
function(qv_library name)
  cmake_parse_arguments(QL "" "" "LIBS;SUBDIRS" ${ARGN})
  set(_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(d IN LISTS QL_SUBDIRS)
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
  endforeach()
  file(GLOB _src CONFIGURE_DEPENDS ${_globs})
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${QL_LIBS})
  if(QV_UNITY)
    qv_unity(${name} ${QV_UNITY_BATCH})
  endif()
  qv_links_widgets(_widgets ${name})
  qv_sanitized(_san ${name})
  set(_holder qv_pch_core)
  if(_widgets)
    set(_holder qv_pch_gui)
  endif()
  if(_san)
    qv_sanitize_target(${name})
    set(_holder ${_holder}_san)
  elseif(_widgets AND QV_UI_OPTIONS)
    file(RELATIVE_PATH _dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(_dir IN_LIST QV_UI_AREAS)
      target_compile_options(${name} PRIVATE ${QV_UI_OPTIONS})
      set(_holder qv_pch_gui_ui)
    endif()
  endif()
  qv_reuse_pch(${name} ${_holder})
endfunction()

# Whether a target links QtWidgets, directly or through our libraries defined so far.
function(qv_links_widgets out target)
  set(_seen "")
  set(_todo ${target})
  set(_found OFF)
  while(_todo)
    list(POP_FRONT _todo t)
    if(t IN_LIST _seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND _seen ${t})
    if(t STREQUAL "Qt6::Widgets")
      set(_found ON)
      break()
    endif()
    get_target_property(_imp ${t} IMPORTED)
    if(NOT _imp)
      get_target_property(_libs ${t} LINK_LIBRARIES)
      if(_libs)
        list(APPEND _todo ${_libs})
      endif()
    endif()
  endwhile()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Test code is compiled without optimisation (the code under test keeps its own flags): it runs a few seconds in
# all and compiles about twice as fast. Suites compile in unity batches, so a batch parses its headers once.
option(QV_TEST_UNITY "Compile each test suite in unity batches" ON)
option(QV_TEST_PER_CASE "One ctest entry per test (for ctest -R on test names) instead of shards per suite" OFF)
set(QV_TEST_SHARD_SIZE 24 CACHE STRING "Tests per ctest shard of a suite")
# Sixteen, as for the libraries (see QV_UNITY_BATCH); thirty-two compiled the main tree's suites in the same CPU
# time on two cores and makes a change to one test file compile twice as much.
set(QV_TEST_UNITY_BATCH 16 CACHE STRING "Test sources per unity batch (0: one batch per suite)")
set(QV_TEST_OPTIONS -O0)
# Nor debug information (-g1 is line tables): 10% of a test batch's compile (test_app_commands' first batch:
# 17.5 s, 15.7 s without). An assertion names its file and line itself. The ThreadSanitizer tree keeps its suites'
# lines, for the stacks of its reports; the AddressSanitizer tree's suites compile as the main tree's.
if(NOT QV_SANITIZE STREQUAL "thread")
  list(APPEND QV_TEST_OPTIONS -g0)
endif()

# QtTest without its per-folder path macros (QFINDTESTDATA is not used), so that every suite has the same
# definitions and one precompiled header serves them all.
add_library(qv_qttest INTERFACE)
target_link_libraries(qv_qttest INTERFACE $<TARGET_FILE:Qt6::Test> Qt6::Widgets)
target_include_directories(qv_qttest SYSTEM INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(qv_qttest INTERFACE QT_TESTLIB_LIB)

# The trees' folders, for suites and benchmarks (tests/support/TestPaths.h): one small object names them, so that
# no other test or benchmark compile command differs between clones.
add_library(qv_test_paths STATIC ${PROJECT_SOURCE_DIR}/tests/support/TestPaths.cpp)
target_link_libraries(qv_test_paths PUBLIC Qt6::Core)
target_compile_definitions(qv_test_paths PRIVATE QV_PATHS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QV_PATHS_BUILD_DIR="${PROJECT_BINARY_DIR}")
set_target_properties(qv_test_paths PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
if(QV_SANITIZE OR QV_FUZZ)
  # Suites shrink their heaviest documents under the sanitizers, which run many times slower. This object alone
  # knows the tree (QvTestSanitized), as the AddressSanitizer tree's suites compile exactly as in the main tree.
  target_compile_definitions(qv_test_paths PRIVATE QV_SANITIZED_BUILD)
endif()

# The real FTP and SSH servers that the remote suites and benchmarks start on loopback
# (tests/support/RemoteTestServers.h).
add_library(qv_test_remote_servers STATIC ${PROJECT_SOURCE_DIR}/tests/support/RemoteTestServers.cpp)
target_include_directories(qv_test_remote_servers PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(qv_test_remote_servers PUBLIC Qt6::Core)
set_target_properties(qv_test_remote_servers PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)

# The HTTPS server that the download and web suites start on loopback (tests/support/HttpsTestServer.h).
add_library(qv_test_https_server STATIC ${PROJECT_SOURCE_DIR}/tests/support/HttpsTestServer.cpp)
target_include_directories(qv_test_https_server PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(qv_test_https_server PUBLIC Qt6::Core qv_test_paths)
set_target_properties(qv_test_https_server PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)

# The SMTP server (python3-aiosmtpd) that the mail suites start on loopback (tests/support/SmtpTestServer.h).
add_library(qv_test_smtp_server STATIC ${PROJECT_SOURCE_DIR}/tests/support/SmtpTestServer.cpp)
target_include_directories(qv_test_smtp_server PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(qv_test_smtp_server PUBLIC Qt6::Core Qt6::Network)
set_target_properties(qv_test_smtp_server PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)

# How many X11 tests (the SERIAL suites) run at once: the slots of ctest's "x11" resource, four more than cores (they
# mostly wait for the program). Plain ctest reads this file; scripts/ctest.sh passes one of its own, sized by the
# cores the run has.
include(ProcessorCount)
ProcessorCount(_qv_cores)
if(_qv_cores LESS 2)
  set(_qv_cores 2)
endif()
math(EXPR _qv_slots "${_qv_cores} + 4")
set(QV_X11_SLOTS ${_qv_slots} CACHE STRING "X11 tests that ctest runs at once")
set(CTEST_RESOURCE_SPEC_FILE ${PROJECT_BINARY_DIR}/x11-slots.json)
file(WRITE ${CTEST_RESOURCE_SPEC_FILE}
  "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"x11\": [{\"id\": \"0\", \"slots\": ${QV_X11_SLOTS}}]}]}\n")

set(QV_TEST_LINK qv_qttest qv_test_paths Qt6::Widgets Qt6::Core Qt6::Gui Qt6::Network GTest::gtest GTest::gmock)
if(QV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # No tree paths in it (they differ between clones; suites ask qv_test_paths), so it is a cache hit in any clone.
  qv_pch_holder(qv_pch_test test.h LIBS ${QV_TEST_LINK} OPTIONS ${QV_TEST_OPTIONS})
endif()

# qv_test(NAME [GUI] [SERIAL] LIBS ... [SUBDIRS ...]): one GoogleTest executable from the *_test.cpp files of the
# current folder and of the subfolders SUBDIRS names (the concern folders of one library's suite); GUI tests get a QApplication on the offscreen platform, the others a QCoreApplication. SERIAL suites (the
# real program under Xvfb) each take one slot of ctest's resource x11 (x11-slots.json), so that only so many run
# at once and their waits hold on a small loaded machine. Every suite links the same Qt modules (a core suite's main
# still makes only a QCoreApplication), so all share one header.
function(qv_test name)
  cmake_parse_arguments(QT "GUI;SERIAL" "" "LIBS;SUBDIRS" ${ARGN})
  set(_globs ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
  foreach(d IN LISTS QT_SUBDIRS)
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*_fixture.cpp)
  endforeach()
  file(GLOB _src CONFIGURE_DEPENDS ${_globs})
  if(QT_GUI)
    set(_main ${PROJECT_SOURCE_DIR}/tests/support/test_main_gui.cpp)
  else()
    set(_main ${PROJECT_SOURCE_DIR}/tests/support/test_main_core.cpp)
  endif()
  add_executable(${name} ${_src} ${_main})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${QT_LIBS} ${QV_TEST_LINK})
  # The transfer library is loaded at run time, so no link names it: a tree that builds only its suites (the
  # sanitizer trees) must still build it for them.
  if(TARGET QuillonTransfer)
    add_dependencies(${name} QuillonTransfer)
    if(QV_SANITIZE)
      # Under a sanitizer the suites load it at their start, so that its thread-local data (and libssh's and
      # OpenSSL's) is the loader's static block: LeakSanitizer's tracer once crashed at a suite's end walking a
      # library's data loaded later. The program's own load then finds it loaded.
      target_link_libraries(${name} PRIVATE -Wl,--push-state,--no-as-needed QuillonTransfer -Wl,--pop-state)
    endif()
  endif()
  qv_sanitized(_san ${name})
  if(_san)
    qv_sanitize_target(${name})
  endif()
  # In a unity batch a test file counts as included, so its fixtures in anonymous namespaces would warn.
  target_compile_options(${name} PRIVATE ${QV_TEST_OPTIONS} -Wno-subobject-linkage)
  qv_reuse_pch(${name} qv_pch_test)
  if(QV_TEST_UNITY)
    qv_unity(${name} ${QV_TEST_UNITY_BATCH})
  endif()
  if(QT_SERIAL OR QV_TEST_PER_CASE)
    # The X11 suites start the real program or an Xvfb per test: one ctest entry per test, so that a retry runs
    # one test again.
    set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(QT_SERIAL)
      # Each X11 test takes one slot of the "x11" resource (QV_X11_SLOTS, below), so that only
      # so many run at once, whichever suite they come from: an X11 test spends about two thirds of its time waiting
      # for the program (starts, timers, xdotool), so a few side by side fill a small machine without crowding the
      # waits. A free slot takes the next X11 test at once; fixed lanes of suites by name ended far apart. A high
      # cost starts them first where ctest has no times of its own yet (a fresh clone): they are the longest chain of
      # the run.
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ${_props} RESOURCE_GROUPS "x11:1" COST 1000 DISCOVERY_TIMEOUT 60)
      return()
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${_props} DISCOVERY_TIMEOUT 60)
    return()
  endif()
  # Other suites run as a few GoogleTest shards each: a process per test cost more in start-up (Qt, the shipped
  # data) than most tests take. The count of test macros in the sources sets the number of shards.
  set(_count 0)
  foreach(_f ${_src})
    file(STRINGS ${_f} _tests REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\(")
    list(LENGTH _tests _n)
    math(EXPR _count "${_count} + ${_n}")
  endforeach()
  math(EXPR _shards "(${_count} + ${QV_TEST_SHARD_SIZE} - 1) / ${QV_TEST_SHARD_SIZE}")
  if(_shards LESS 1)
    set(_shards 1)
  endif()
  math(EXPR _last "${_shards} - 1")
  foreach(_i RANGE ${_last})
    add_test(NAME ${name}/${_i} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name}/${_i} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_i}")
  endforeach()
endfunction()

# Benchmarks are timed only from an optimised tree (scripts/bench.sh builds Release); elsewhere, as in the test
# run, they are compiled without optimisation so that they never rot but cost little.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(_bench_opt ON)
else()
  set(_bench_opt OFF)
endif()
option(QV_BENCH_OPTIMIZED "Compile the benchmark programs with the build's optimisation" ${_bench_opt})

# qv_bench(NAME SOURCES ... LIBS ...): one Google Benchmark executable.
function(qv_bench name)
  cmake_parse_arguments(QB "" "" "SOURCES;LIBS" ${ARGN})
  # Not part of the default build: a change to a widely included header then rebuilds what the suites need, and
  # the target "benchmarks" (scripts/test.sh, scripts/bench.sh) builds them all.
  add_executable(${name} EXCLUDE_FROM_ALL ${QB_SOURCES})
  add_dependencies(benchmarks ${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${QB_LIBS} qv_test_paths benchmark::benchmark)
  # Bound at start as the program is (app/CMakeLists.txt), so that a first call is timed as the program makes it.
  target_link_options(${name} PRIVATE "LINKER:-z,now")
  if(TARGET QuillonTransfer)
    add_dependencies(${name} QuillonTransfer)
  endif()
  if(NOT QV_BENCH_OPTIMIZED)
    # Every benchmark links the same Qt modules, so that all of them share one precompiled header.
    target_link_libraries(${name} PRIVATE ${QV_BENCH_QT})
    target_compile_options(${name} PRIVATE -O0 -g0)
    # Nor the libraries' line tables in the program: it is linked to be seen linking, and nobody reads its lines
    # (a timed or profiled benchmark comes from an optimised tree, which keeps them).
    target_link_options(${name} PRIVATE -Wl,--strip-debug)
    qv_unity(${name} 8)
    qv_reuse_pch(${name} qv_pch_bench)
  endif()
endfunction()

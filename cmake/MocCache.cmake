# moc through a cache of its outputs (cmake/MocCache.py.in): a fresh tree ran moc on every header with Q_OBJECT,
# each run reading its thousand includes again (about 0.3 s), and ccache keeps only the compile of what moc wrote.
# The cache lies beside ccache's (its folder's quillon-moc/, or QV_MOC_CACHE_DIR), so that what keeps the one keeps
# the other; CCACHE_DISABLE=1 or QV_MOC_CACHE=0 in the environment runs moc itself.
option(QV_MOC_CACHE "Run moc through a cache of its outputs" ON)

if(QV_MOC_CACHE)
  # Not a version manager's shim: it would start a shell before every moc.
  find_program(QV_MOC_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(QV_MOC_PYTHON NAMES python3)
  get_target_property(QV_MOC_REAL Qt6::moc LOCATION)
  if(NOT QV_MOC_PYTHON OR NOT QV_MOC_REAL)
    set(QV_MOC_CACHE OFF)
  endif()
endif()
if(QV_MOC_CACHE)
  set(QV_MOC_CACHE_DEFAULT "")
  if(CCACHE_PROGRAM)
    execute_process(COMMAND ${CCACHE_PROGRAM} -k cache_dir OUTPUT_VARIABLE _qv_ccache_dir
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _qv_ccache_status ERROR_QUIET)
    if(_qv_ccache_status EQUAL 0 AND _qv_ccache_dir)
      set(QV_MOC_CACHE_DEFAULT ${_qv_ccache_dir}/quillon-moc)
    endif()
  endif()
  if(NOT QV_MOC_CACHE_DEFAULT)
    if(DEFINED ENV{XDG_CACHE_HOME})
      set(QV_MOC_CACHE_DEFAULT $ENV{XDG_CACHE_HOME}/quillon-moc)
    else()
      set(QV_MOC_CACHE_DEFAULT $ENV{HOME}/.cache/quillon-moc)
    endif()
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/MocCache.py.in ${PROJECT_BINARY_DIR}/qv-moc @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# Every target of Dir and its subfolders that runs moc gets the cached one (called once, after all targets).
function(qv_moc_cache_targets dir)
  if(NOT QV_MOC_CACHE)
    return()
  endif()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS _targets)
    get_target_property(_moc ${t} AUTOMOC)
    if(_moc)
      set_property(TARGET ${t} PROPERTY AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/qv-moc)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS _subdirs)
    qv_moc_cache_targets(${d})
  endforeach()
endfunction()

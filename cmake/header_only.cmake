# Debian's header-only libraries (CLI11, nlohmann-json) for every toolchain. Each one's
# folder of headers is linked into an include folder of the build's own, so that the
# mingw builds see those headers and not the rest of the system's /usr/include.
#   ldporter_header_only_library(<target> <folder>/<a header> <Debian package>)
function(ldporter_header_only_library target header package)
  find_path(${target}_INCLUDE_DIR ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${target}_INCLUDE_DIR)
    message(FATAL_ERROR "${header} not found in /usr/include: install ${package}")
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  set(root ${CMAKE_BINARY_DIR}/header-only/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${${target}_INCLUDE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

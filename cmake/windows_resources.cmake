# The resources of a Windows program: its version resource (what Explorer's Properties show)
# and its application manifest, both made from the templates in src/platform.
#
#   ldporter_windows_resources(<target> PRODUCT <name> DESCRIPTION <text>
#                              [MANIFEST_SETTINGS <xml>] [MANIFEST_DEPENDENCIES <xml>])
#
# The manifest (src/platform/manifest_win32.xml.in, embedded as written: no comments in it)
# asks for the execution level asInvoker, in the asm.v2 form that Windows XP reads and
# Vista and later take alike: without it Vista and later virtualize a 32-bit program's
# writes inside protected folders, and an archive under Program Files would be written to a
# private copy that the game never reads. It also says longPathAware, and names every
# Windows from Vista to 11 as supported (compatibility.v1 ids of Vista, 7, 8, 8.1, 10).
#
# MANIFEST_SETTINGS goes into the manifest's windowsSettings beside longPathAware (a window's
# DPI awareness, say); MANIFEST_DEPENDENCIES behind its application element (common
# controls 6, say).
function(ldporter_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRODUCT;DESCRIPTION;MANIFEST_SETTINGS;MANIFEST_DEPENDENCIES" "")
  set(templates ${PROJECT_SOURCE_DIR}/src/platform)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(LDPORTER_PROGRAM ${target})
  set(LDPORTER_PRODUCT ${arg_PRODUCT})
  set(LDPORTER_DESCRIPTION ${arg_DESCRIPTION})
  # FILEVERSION takes four numbers: 0.1 becomes 0,1,0,0; the manifest's version 0.1.0.0.
  set(numbers ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
  string(REPLACE "." "," LDPORTER_VERSION_NUMBERS ${numbers})
  configure_file(${templates}/version_win32.rc.in ${out}_version.rc @ONLY)

  set(LDPORTER_MANIFEST_NAME ldporter.${target})
  set(LDPORTER_MANIFEST_VERSION ${numbers})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(LDPORTER_MANIFEST_ARCHITECTURE x86)
  else()
    set(LDPORTER_MANIFEST_ARCHITECTURE amd64)
  endif()
  set(LDPORTER_MANIFEST_SETTINGS ${arg_MANIFEST_SETTINGS})
  set(LDPORTER_MANIFEST_DEPENDENCIES ${arg_MANIFEST_DEPENDENCIES})
  set(LDPORTER_MANIFEST_FILE ${out}.manifest)
  configure_file(${templates}/manifest_win32.xml.in ${LDPORTER_MANIFEST_FILE} @ONLY)
  configure_file(${templates}/manifest_win32.rc.in ${out}_manifest.rc @ONLY)
  # windres reads the manifest when it compiles the resource: a changed manifest remakes it.
  set_source_files_properties(${out}_manifest.rc PROPERTIES OBJECT_DEPENDS ${LDPORTER_MANIFEST_FILE})
  target_sources(${target} PRIVATE ${out}_version.rc ${out}_manifest.rc)
endfunction()

# ldporter_lock_holder: holds an archive's lock while the end-to-end tests run a program
# against it. A program of every build, the XP build's too (which has no tests of its
# own), so that it takes the lock as the programs of that build take it.
if(WIN32)
  set(LDPORTER_LOCK_HOLDER_ENTRY ${PROJECT_SOURCE_DIR}/src/platform/entry_win32.cpp)
else()
  set(LDPORTER_LOCK_HOLDER_ENTRY ${PROJECT_SOURCE_DIR}/src/platform/entry_posix.cpp)
endif()
add_executable(ldporter_lock_holder ${PROJECT_SOURCE_DIR}/tests/support/lock_holder.cpp ${LDPORTER_LOCK_HOLDER_ENTRY})
target_link_libraries(ldporter_lock_holder PRIVATE ldporter_core)
ldporter_target_defaults(ldporter_lock_holder WIDE_ENTRY)

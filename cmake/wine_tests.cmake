# Windows executables are tested under wine. Each architecture gets one prefix per test
# run, made fresh by a setup test and removed by a cleanup test (CTest fixtures), with a
# persistent wineserver in between so that every test starts quickly.
function(ldporter_wine_fixture arch out_prefix)
  set(prefix ${CMAKE_BINARY_DIR}/wine-${arch})
  if(NOT TEST wine.prefix.${arch})
    add_test(NAME wine.prefix.${arch} COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix create ${arch} ${prefix})
    add_test(NAME wine.cleanup.${arch} COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix remove ${arch} ${prefix})
    set_tests_properties(wine.prefix.${arch} PROPERTIES FIXTURES_SETUP wine_${arch} TIMEOUT 300)
    set_tests_properties(wine.cleanup.${arch} PROPERTIES FIXTURES_CLEANUP wine_${arch})
  endif()
  set(${out_prefix} ${prefix} PARENT_SCOPE)
endfunction()

# A test whose command runs under wine (the cross build's emulator).
function(ldporter_wine_test_environment test arch)
  ldporter_wine_fixture(${arch} prefix)
  set_tests_properties(${test} PROPERTIES
    FIXTURES_REQUIRED wine_${arch}
    ENVIRONMENT "WINEPREFIX=${prefix};WINEARCH=${arch};WINEDEBUG=-all;LANG=zh_CN.UTF-8")
endfunction()

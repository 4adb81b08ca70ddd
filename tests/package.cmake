# The Debian package: contents, metadata, validators, lintian, the installed programs.
add_test(NAME package_tests COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/package_test.sh)
set_tests_properties(package_tests PROPERTIES LABELS package TIMEOUT 300
  ENVIRONMENT "DARORAD_BUILD_DIR=${PROJECT_BINARY_DIR};DARORAD_VERSION=${PROJECT_VERSION}")

# The Debian package: contents, metadata, validators, lintian, the installed programs.
add_test(NAME package_tests COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/package_test.sh)
set_tests_properties(package_tests PROPERTIES LABELS package TIMEOUT 300
  ENVIRONMENT "DARORAD_BUILD_DIR=${PROJECT_BINARY_DIR};DARORAD_VERSION=${PROJECT_VERSION}")
# A real install and removal in a throwaway Debian 12 root (skipped without root, debootstrap or network).
add_test(NAME package_install_tests COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/install_in_debian.sh)
set_tests_properties(package_install_tests PROPERTIES LABELS package TIMEOUT 600 SKIP_RETURN_CODE 77
  ENVIRONMENT "DARORAD_BUILD_DIR=${PROJECT_BINARY_DIR}"
  DEPENDS package_tests)

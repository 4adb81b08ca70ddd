# PNG files for reference-image tests (tests/support/PngImage.h).
add_library(darorad_png STATIC support/PngImage.cpp)
target_include_directories(darorad_png PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(darorad_png PUBLIC PkgConfig::PNG)

darorad_test(font_gl_tests LABEL gl
  SOURCES gl/FontTextOutTest.cpp gl/FontFailureTest.cpp gl/FontGreetingTest.cpp gl/FontCodePageTest.cpp
    gl/ScrollerCodePageGlTest.cpp
    gl/FontTestSupport.cpp
  LIBS darorad_app darorad_png)

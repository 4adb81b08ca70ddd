darorad_test(mipmap_unit_tests LABEL unit
  SOURCES unit/MipmapChainTest.cpp
  LIBS darorad_textures darorad_media_images)

darorad_test(mipmap_gl_tests LABEL gl
  SOURCES gl/MipmapChainGlTest.cpp gl/MipmapUploadGlTest.cpp
  LIBS darorad_textures darorad_media_images)

darorad_test(texture_unit_tests LABEL unit
  SOURCES unit/TextureBmpTest.cpp unit/TextureTgaTest.cpp unit/TextureJpegTest.cpp unit/TextureLoaderTest.cpp
  LIBS darorad_textures)
target_compile_definitions(texture_unit_tests PRIVATE DARORAD_CHECK_TOOL="$<TARGET_FILE:darorad-check>")
add_dependencies(texture_unit_tests darorad-check)

darorad_test(texture_corpus_tests LABEL unit
  SOURCES unit/TextureCorpusTest.cpp
  LIBS darorad_texture_decoders)

darorad_test(texture_gl_tests LABEL gl
  SOURCES gl/TextureBuildTest.cpp
  LIBS darorad_textures)

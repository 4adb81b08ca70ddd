# The music library joins the build from app/ once the program's folder includes it; until then the tests
# bring it in themselves.
if(NOT TARGET darorad_music)
  include(${PROJECT_SOURCE_DIR}/app/music.cmake)
endif()

darorad_test(audio_player_unit_tests LABEL unit
  SOURCES unit/AudioPlayerTest.cpp
  LIBS darorad_audio darorad_itwriter)

darorad_test(music_unit_tests LABEL unit
  SOURCES unit/MusicTest.cpp
  LIBS darorad_music darorad_itwriter)

darorad_test(itwriter_unit_tests LABEL unit
  SOURCES unit/ItWriterTest.cpp
  LIBS darorad_itwriter darorad_audio)

darorad_test(music_module_unit_tests LABEL unit
  SOURCES unit/MusicDefaultModuleTest.cpp
  LIBS darorad_media_module darorad_music)

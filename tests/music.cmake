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

darorad_test(decode_ahead_tests LABEL unit
  SOURCES unit/DecodeAheadTest.cpp
  LIBS darorad_texture_decoders)

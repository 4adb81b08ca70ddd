darorad_test(media_images_tests LABEL unit
  SOURCES unit/MediaImagesTest.cpp
  LIBS darorad_media_images JPEG::JPEG)

# The default media's pictures: procedural textures, the poster, photo-like JPEGs and their writers.
add_library(darorad_media_images STATIC
  media/BmpWriter.cpp
  media/DieFace.cpp
  media/Flare.cpp
  media/JpegWriter.cpp
  media/MediaImages.cpp
  media/PhotoLike.cpp
  media/PixelFont.cpp
  media/Poster.cpp
  media/Shapes.cpp
  media/TunnelPattern.cpp
)
target_include_directories(darorad_media_images PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(darorad_media_images PUBLIC JPEG::JPEG darorad_media_table)

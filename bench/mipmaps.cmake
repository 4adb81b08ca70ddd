# mipmap_bench [runs]: the mipmap chain built in memory and uploaded, against BuildTexture.
add_executable(mipmap_bench MipmapBench.cpp)
target_link_libraries(mipmap_bench PRIVATE darorad_textures darorad_gltest darorad_media_images)

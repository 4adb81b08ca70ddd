# How each Windows library is built from its Debian source: win64_build_NAME SRC PREFIX builds the
# unpacked source SRC and installs it into PREFIX, with WIN64_DEPS holding the prefixes of its
# dependencies. WIN64_LIBRARIES lists them in build order as NAME:SOURCE-PACKAGE:DEPENDENCIES (comma
# separated). zlib is mingw's own (libz-mingw-w64-dev), found under /usr/x86_64-w64-mingw32.

WIN64_LIBRARIES=(
  sdl2:libsdl2:
  jpeg:libjpeg-turbo:
  png:libpng1.6:
  freetype:freetype:
  openmpt:libopenmpt:
  exif:libexif:
  gtest:googletest:
  cli11:cli11:
  x264:x264:
  opus:opus:
  vpx:libvpx:
  ffmpeg:ffmpeg:x264,opus,vpx
)

win64_build_sdl2() {
  win64_cmake "$1" "$2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
}

win64_build_jpeg() {
  win64_cmake "$1" "$2" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF
}

win64_build_png() {
  win64_cmake "$1" "$2" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

# Only zlib of FreeType's optional libraries: the font is a TrueType file.
win64_build_freetype() {
  win64_cmake "$1" "$2" -DBUILD_SHARED_LIBS=ON -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# Only zlib of libopenmpt's optional libraries: the show's module has no compressed samples. Without
# debugging information (autotools' default adds -g), which takes a third of the build's time.
win64_build_openmpt() {
  win64_autotools "$1" "$2" --enable-shared --disable-static --disable-openmpt123 --disable-examples \
    --disable-tests --disable-doxygen-doc --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
    --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sndfile --without-flac \
    CFLAGS=-O2 CXXFLAGS=-O2
}

# The source's build files are older than the autotools here.
win64_build_exif() {
  (cd "$1" && autoreconf -fi) && win64_autotools "$1" "$2" --enable-shared --disable-static --disable-docs --disable-nls \
    CFLAGS=-O2
}

win64_build_gtest() {
  win64_cmake "$1" "$2" -DBUILD_GMOCK=ON -DBUILD_SHARED_LIBS=OFF
}

win64_build_cli11() {
  win64_cmake "$1" "$2" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
}

# 8-bit pictures only, as the recorder encodes them (the default builds every routine twice, for 8 and
# for 10 bits).
win64_build_x264() {
  (cd "$1" && win64_env ./configure --host="$WIN64_HOST" --cross-prefix="$WIN64_HOST-" --prefix="$2" \
    --enable-shared --disable-cli --bit-depth=8 && make -j "$WIN64_JOBS" && make install)
}

# With mingw's fortified string functions the library does not link (they need libssp).
win64_build_opus() {
  win64_autotools "$1" "$2" --enable-shared --disable-static --disable-doc --disable-extra-programs \
    CFLAGS="-O2 -D_FORTIFY_SOURCE=0"
}

# The VP9 encoder only; libvpx builds no DLL for Windows, so it is linked into FFmpeg's.
win64_build_vpx() {
  (cd "$1" && CROSS="$WIN64_HOST-" CC="$WIN64_HOST-gcc-posix" CXX="$WIN64_HOST-g++-posix" \
    ./configure --target=x86_64-win64-gcc --prefix="$2" --enable-static --disable-shared --enable-pic \
    --disable-vp8 --disable-vp9-decoder --disable-examples --disable-tools --disable-docs \
    --disable-unit-tests && make -j "$WIN64_JOBS" && make install)
}

# What the recorder encodes and muxes, what the tests decode and demux to check it, and nothing else.
win64_build_ffmpeg() {
  (cd "$1" && win64_env ./configure --prefix="$2" --target-os=mingw32 --arch=x86_64 \
    --cross-prefix="$WIN64_HOST-" --cc="$WIN64_HOST-gcc-posix" --cxx="$WIN64_HOST-g++-posix" \
    --pkg-config=pkg-config --enable-shared --disable-static --enable-gpl --disable-debug \
    --disable-autodetect --disable-everything --disable-programs --disable-doc --disable-network \
    --disable-avdevice --disable-avfilter --disable-postproc \
    --enable-libx264 --enable-libvpx --enable-libopus \
    --enable-encoder=libx264,libvpx_vp9,ffv1,aac,libopus,flac \
    --enable-muxer=mp4,webm,matroska \
    --enable-decoder=h264,vp9,ffv1,aac,opus,flac --enable-demuxer=mov,matroska \
    --enable-parser=h264,vp9,aac,opus,flac --enable-protocol=file \
    --enable-swscale --enable-swresample &&
    make -j "$WIN64_JOBS" && make install)
}

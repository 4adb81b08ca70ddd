# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers (posix threads).
# DARORAD_WIN64_PREFIX lists the prefixes holding the Windows libraries (package-windows.sh builds them);
# they are searched, with mingw's own /usr/x86_64-w64-mingw32, instead of the machine's libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DARORAD_WIN64_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DARORAD_WIN64_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DARORAD_WIN64_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DARORAD_WIN64_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH ${DARORAD_WIN64_PREFIX} /usr/${DARORAD_WIN64_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DARORAD_WIN64_PREFIX)

# Header-only libraries (CLI11) are found on the prefixes' include folders.
foreach(prefix IN LISTS DARORAD_WIN64_PREFIX)
  list(APPEND CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${prefix}/include)
  list(APPEND CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${prefix}/include)
endforeach()

# pkg-config reads only the Windows libraries' files.
set(pkg_config_dirs)
foreach(prefix IN LISTS DARORAD_WIN64_PREFIX ITEMS /usr/${DARORAD_WIN64_TRIPLE})
  list(APPEND pkg_config_dirs ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" pkg_config_dirs "${pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test programs run under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

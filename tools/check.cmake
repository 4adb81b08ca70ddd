# The checks themselves, for the tool and its tests.
add_library(darorad_check STATIC ${CMAKE_CURRENT_LIST_DIR}/check/MediaCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check/GreetingCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/check/ModuleCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check/PhotoFolderCheck.cpp)
target_include_directories(darorad_check PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(darorad_check PUBLIC darorad_texture_decoders darorad_platform darorad_greeting darorad_media_table
  PkgConfig::OPENMPT)

add_executable(darorad-check ${CMAKE_CURRENT_LIST_DIR}/check/main.cpp)
target_link_libraries(darorad-check PRIVATE darorad_check)
set_target_properties(darorad-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

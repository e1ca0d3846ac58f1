# The Windows program: the user interface over the engine.
enable_language(RC)

file(GLOB QUENDRA_UI_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/panel/*.cpp
     ${CMAKE_SOURCE_DIR}/browse/*.cpp
     ${CMAKE_SOURCE_DIR}/shell/*.cpp)
list(REMOVE_ITEM QUENDRA_UI_SOURCES ${CMAKE_SOURCE_DIR}/shell/win_main.cpp)

add_library(quendra_ui STATIC ${QUENDRA_UI_SOURCES})
target_include_directories(quendra_ui PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quendra_ui PUBLIC quendra_engine comctl32 shell32 shlwapi ole32 uuid gdi32 user32)
quendra_warnings(quendra_ui)

add_executable(quendra WIN32 ${CMAKE_SOURCE_DIR}/shell/win_main.cpp
                             ${CMAKE_SOURCE_DIR}/resources/quendra.rc)
target_link_libraries(quendra PRIVATE quendra_ui)
target_link_options(quendra PRIVATE -municode)
quendra_warnings(quendra)

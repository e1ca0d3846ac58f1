# The Windows program: the user interface over the engine. The interface
# code is one library, shared by quendra.exe and the GUI tests.

file(GLOB QUENDRA_UI_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/panel/*.cpp
     ${CMAKE_SOURCE_DIR}/browse/*.cpp
     ${CMAKE_SOURCE_DIR}/shell/*.cpp)
list(REMOVE_ITEM QUENDRA_UI_SOURCES ${CMAKE_SOURCE_DIR}/shell/win_main.cpp)

add_library(quendra_ui STATIC ${QUENDRA_UI_SOURCES})
target_include_directories(quendra_ui PUBLIC ${CMAKE_SOURCE_DIR})
# Without this, shlobj.h declares the shell's "Shell" COM class, which
# collides with the Shell() accessor of the shell state.
target_compile_definitions(quendra_ui PUBLIC NO_SHDOCVW_GUIDS)
# quendra_version: the About box, and the generated files of the resources.
target_link_libraries(quendra_ui PUBLIC quendra_engine quendra_model quendra_version comctl32 comdlg32 shell32
                      shlwapi ole32 uuid gdi32 user32)
quendra_warnings(quendra_ui)

# Icon, menu, strings, manifest and frame bitmaps; also linked into the GUI
# tests, which look resources up by name in their own module.
set(QUENDRA_RESOURCES ${CMAKE_SOURCE_DIR}/resources/quendra.rc)
configure_file(${CMAKE_SOURCE_DIR}/resources/quendra.manifest.in ${QUENDRA_GENERATED}/quendra.manifest
               @ONLY)
file(GLOB QUENDRA_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
list(APPEND QUENDRA_RESOURCE_FILES ${QUENDRA_GENERATED}/quendra_version.h
     ${QUENDRA_GENERATED}/quendra.manifest)
set_source_files_properties(${QUENDRA_RESOURCES} PROPERTIES OBJECT_DEPENDS "${QUENDRA_RESOURCE_FILES}")

if(EXISTS ${CMAKE_SOURCE_DIR}/shell/win_main.cpp)
  add_executable(quendra WIN32 ${CMAKE_SOURCE_DIR}/shell/win_main.cpp ${QUENDRA_RESOURCES})
  target_link_libraries(quendra PRIVATE quendra_ui)
  target_link_options(quendra PRIVATE -municode)
  quendra_warnings(quendra)
endif()

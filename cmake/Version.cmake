# The version of the program, the tool and the packages: the project
# version, or QUENDRA_VERSION_OVERRIDE for a test build of a newer package.
# It reaches the code through the generated header quendra_version.h
# (target quendra_version), which the version resources include as well.
set(QUENDRA_VERSION_OVERRIDE "" CACHE STRING
    "Build with this version instead of the project's (tests of an upgrade)")
if(QUENDRA_VERSION_OVERRIDE)
  set(QUENDRA_VERSION ${QUENDRA_VERSION_OVERRIDE})
else()
  set(QUENDRA_VERSION ${PROJECT_VERSION})
endif()

# Three numbers: the version resource holds 16 bits for each, and Windows
# Installer compares major (to 255), minor (to 255) and build (to 65535).
if(NOT QUENDRA_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "The version must be three numbers, such as 1.2.3, not \"${QUENDRA_VERSION}\"")
endif()
set(QUENDRA_VERSION_MAJOR ${CMAKE_MATCH_1})
set(QUENDRA_VERSION_MINOR ${CMAKE_MATCH_2})
set(QUENDRA_VERSION_PATCH ${CMAKE_MATCH_3})
if(QUENDRA_VERSION_MAJOR GREATER 255 OR QUENDRA_VERSION_MINOR GREATER 255 OR
   QUENDRA_VERSION_PATCH GREATER 65535)
  message(FATAL_ERROR "The version ${QUENDRA_VERSION} is out of the installer's range (255.255.65535)")
endif()

set(QUENDRA_GENERATED ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quendra_version.h.in ${QUENDRA_GENERATED}/quendra_version.h
               @ONLY)
add_library(quendra_version INTERFACE)
target_include_directories(quendra_version INTERFACE ${QUENDRA_GENERATED})

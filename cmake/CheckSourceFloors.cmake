# cmake -DROOT=<repository> -DFLOORS=<file> -P CheckSourceFloors.cmake
#
# Fails on an include that climbs a floor of the game. FLOORS has one line per folder of
# ROOT/src: the folder, then every folder it may include from (itself and the floors its library
# links, directly or not). A file of src/<folder> may include "src/<other>/..." only when <other>
# is on its folder's line; nothing under src/ may include a file at the top of src/ (GameTypes);
# a folder of src/ with no line is an error too, so a new folder cannot slip past the check.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT FLOORS)
  message(FATAL_ERROR "CheckSourceFloors: give -DROOT=<repository> and -DFLOORS=<file>")
endif()

file(STRINGS "${FLOORS}" floor_lines)
set(folders "")
foreach(line IN LISTS floor_lines)
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words folder)
  list(APPEND folders ${folder})
  set(reach_${folder} ${words})
  list(APPEND reach_${folder} ${folder})
endforeach()

set(problems "")
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}/src" "${ROOT}/src/*")
foreach(folder IN LISTS entries)
  if(NOT IS_DIRECTORY "${ROOT}/src/${folder}")
    continue()
  endif()
  if(NOT folder IN_LIST folders)
    list(APPEND problems "src/${folder} is on no floor: give it a library in src/CMakeLists.txt")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/${folder}/*.h" "${ROOT}/src/${folder}/*.cpp")
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]src/")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^[^\"<]*[\"<](src/[^\">]*)[\">].*$" "\\1" included "${include}")
      if(included MATCHES "^src/([^/]+)/")
        set(target "${CMAKE_MATCH_1}")
      else()
        set(target "")
      endif()
      if(target STREQUAL "")
        list(APPEND problems "${source} includes ${included}: the top of src/ is above every floor")
      elseif(NOT target IN_LIST reach_${folder})
        list(JOIN reach_${folder} ", " allowed)
        list(APPEND problems "${source} includes ${included}: src/${folder} may include only from ${allowed}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that climb a floor of the game:\n  ${text}")
endif()
list(LENGTH folders count)
message(STATUS "The game's ${count} floors include only downwards")

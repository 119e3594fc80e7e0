# The include rules of the tree's layers, checked on the sources:
#  - no header of the toolkit's widgets outside platform/ (the tests, which drive the toolkit as a user
#    would, may include them);
#  - each layer includes only itself and the layers below it: platform (0) <- foundation (1) <- uikit (2) <-
#    content (3) <- the feature folders (library, playback, sessions, online: 4) <- shell (5); no feature folder
#    includes another. The updater program (updater/) stands where a feature folder does.
# Usage: cmake -DROOT=<source tree> -DQT_HEADERS=<folder of the QtWidgets, QtGui and QtCore headers>
#              -P LayeringCheck.cmake
# Prints every breach as "file: #include ...: rule" and fails when there is one.

cmake_minimum_required(VERSION 3.25)

set(widgets_dir "${QT_HEADERS}/QtWidgets")
if(NOT IS_DIRECTORY "${ROOT}" OR NOT IS_DIRECTORY "${widgets_dir}")
  message(FATAL_ERROR "LayeringCheck: ROOT (${ROOT}) or QT_HEADERS (${QT_HEADERS}) is not a source or header folder")
endif()

# The widget headers: every header of the widgets module that the other modules do not also hold (Qt 6
# keeps forwarding headers of a few classes that moved to QtGui).
file(GLOB widget_headers LIST_DIRECTORIES false RELATIVE "${widgets_dir}" "${widgets_dir}/*")
foreach(module QtGui QtCore)
  file(GLOB shared LIST_DIRECTORIES false RELATIVE "${QT_HEADERS}/${module}" "${QT_HEADERS}/${module}/*")
  if(shared)
    list(REMOVE_ITEM widget_headers ${shared})
  endif()
endforeach()
if(NOT widget_headers)
  message(FATAL_ERROR "LayeringCheck: no widget headers in ${widgets_dir}")
endif()

# The layers' ranks; a folder not listed here is only held to the widget rule.
set(rank_platform 0)
set(rank_foundation 1)
set(rank_uikit 2)
set(rank_content 3)
set(feature_folders library playback sessions online updater)
foreach(f ${feature_folders})
  set(rank_${f} 4)
endforeach()
set(rank_shell 5)

# The source folders: every top folder but the tests, hidden ones and build trees.
file(GLOB top_folders LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(breaches 0)
foreach(top ${top_folders})
  if(NOT IS_DIRECTORY "${ROOT}/${top}" OR top STREQUAL "tests" OR top MATCHES "^\\." OR
     EXISTS "${ROOT}/${top}/CMakeCache.txt")
    continue()
  endif()
  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp"
       "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.cc")
  foreach(source ${sources})
    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${line}")
      set(rule "")
      if(NOT top STREQUAL "platform" AND (name MATCHES "^QtWidgets(/|$)" OR name IN_LIST widget_headers))
        set(rule "the toolkit's widgets are the platform layer's alone")
      elseif(DEFINED rank_${top} AND name MATCHES "^([a-z]+)/")
        set(used "${CMAKE_MATCH_1}")
        if(DEFINED rank_${used} AND NOT used STREQUAL top)
          if(rank_${used} GREATER rank_${top})
            set(rule "${top}/ may not include ${used}/, a layer above it")
          elseif(rank_${used} EQUAL rank_${top})
            set(rule "the feature folder ${top}/ may not include the feature folder ${used}/")
          endif()
        endif()
      endif()
      if(rule)
        message("${source}: #include ${name}: ${rule}")
        math(EXPR breaches "${breaches} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "LayeringCheck: ${breaches} include(s) break the layering rules")
endif()
message("LayeringCheck: the includes keep the layering rules")

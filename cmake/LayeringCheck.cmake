# The include rules of the tree's layers, checked on the sources:
#  - no header of the toolkit's widgets outside platform/ (the tests, which drive the toolkit as a user
#    would, may include them);
#  - each layer includes only itself and the layers below it: platform (0) <- foundation (1) <- uikit (2) <-
#    content (3) <- the feature folders (library, playback, sessions, online: 4) <- shell (5); no feature folder
#    includes another. The updater program (updater/) stands where a feature folder does.
# And the rule of the main window's controls: each has one owner folder, whatever route names it (below).
# Usage: cmake -DROOT=<source tree> -DQT_HEADERS=<folder of the QtWidgets, QtGui and QtCore headers>
#              -P LayeringCheck.cmake
# Prints every breach on a line of its own (the file, what it includes or names, the rule) and fails when there is
# one.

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

# Every control of the main window has one owner. The controls are those its form makes: in
# shell/MainWindowForm.cpp, the first text of each {"name", ...} row of its tables (the components, the actions, the
# buttons' actions, the menus) and the name handed to NewNamed, BuildTimer, BuildDialog, BuildFolderPicker and
# BuildMenu; and any name looked up as Named<...>("name"). A folder below names a control wherever one of its sources
# holds the name as a string literal, by any route: Named<...>("name"), SubControl<...>(parent, "name"), a list
# {"name", ...}, the argument of a helper or a lambda. Comments name nothing, and a line that makes a control of
# another form (->SetName(, MakeDialogControl<, a dialog's own label( or action( helper) names that form's control.
# A control named in more than one folder needs a line "name owner [folders that still reach it]" in
# cmake/ControlOwners.txt; a folder naming it that is neither its owner nor listed, a listed folder that no longer
# names it, and a line for a name that one folder alone names are breaches: the list of names still reached from
# outside only shrinks. The form itself, which makes and dresses every control, names none.
set(name_folders content library playback sessions online shell)
set(form_definition shell/MainWindowForm.cpp)
set(made_by_form [=[\{"[A-Za-z][A-Za-z0-9_]*"|(NewNamed<[^>]+>|BuildTimer|BuildDialog<[^>]+>|BuildFolderPicker|BuildMenu)\(Form, "[A-Za-z][A-Za-z0-9_]*"]=])
if(NOT EXISTS "${ROOT}/${form_definition}")
  message(FATAL_ERROR "LayeringCheck: ${form_definition}, the main window's form, is missing: the check reads the "
                      "names of its controls there")
endif()
file(STRINGS "${ROOT}/${form_definition}" form_lines REGEX "${made_by_form}")
set(control_names "")
foreach(line IN LISTS form_lines)
  string(REGEX MATCHALL "${made_by_form}" hits "${line}")
  foreach(hit IN LISTS hits)
    string(REGEX REPLACE "^.*\"([A-Za-z0-9_]+)\"$" "\\1" name "${hit}")
    list(APPEND control_names ${name})
  endforeach()
endforeach()
if(NOT control_names)
  message(FATAL_ERROR "LayeringCheck: ${form_definition} makes no control the check can read (rows {\"name\", ...} "
                      "or NewNamed<...>(Form, \"name\")): teach the check how the form names its controls")
endif()

# A line's string and character literals and its trailing comment, in order: a literal's text is never taken for a
# comment, nor a comment's for a literal.
set(tokens [=['([^'\]|\\.)'|"([^"\]|\\.)*"|//.*]=])
set(other_form [=[(^|[^A-Za-z0-9_])SetName\(|MakeDialogControl<|(^|[^A-Za-z0-9_.>])(label|action)\(]=])
set(looked_up [=[Named<[A-Za-z_:]+>\((QStringLiteral\()?"[A-Za-z][A-Za-z0-9_]*"\)]=])
foreach(folder ${name_folders})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(REMOVE_ITEM sources ${form_definition})
  foreach(source ${sources})
    file(STRINGS "${ROOT}/${source}" lines REGEX "\"[A-Za-z][A-Za-z0-9_]*\"")
    foreach(line IN LISTS lines)
      if(line MATCHES "${other_form}")
        continue()
      endif()
      string(REGEX MATCHALL "${looked_up}" hits "${line}")
      foreach(hit IN LISTS hits)
        string(REGEX REPLACE "^.*\"([A-Za-z0-9_]+)\"\\)$" "\\1" name "${hit}")
        list(APPEND control_names ${name})
      endforeach()
      string(REGEX MATCHALL "${tokens}" hits "${line}")
      foreach(hit IN LISTS hits)
        if(NOT hit MATCHES "^\"([A-Za-z][A-Za-z0-9_]*)\"$")
          continue()
        endif()
        set(name "${CMAKE_MATCH_1}")
        if(NOT folder IN_LIST users_${name})
          list(APPEND users_${name} ${folder})
          set(where_${name}_${folder} ${source})
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES control_names)

# "a/x.cpp, b/y.cpp": the first source of each folder that names the control.
function(places_of name out)
  set(places "")
  foreach(folder ${users_${name}})
    list(APPEND places "${where_${name}_${folder}}")
  endforeach()
  list(JOIN places ", " places)
  set(${out} "${places}" PARENT_SCOPE)
endfunction()

set(owners_file "${ROOT}/cmake/ControlOwners.txt")
set(listed "")
if(EXISTS "${owners_file}")
  file(STRINGS "${owners_file}" owner_lines REGEX "^[A-Za-z]")
  foreach(line ${owner_lines})
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(POP_FRONT fields name owner)
    list(APPEND listed ${name})
    set(owner_${name} ${owner})
    set(still_${name} ${fields})
  endforeach()
endif()

foreach(name ${control_names})
  list(LENGTH users_${name} count)
  if(count LESS 2)
    continue()
  endif()
  if(NOT DEFINED owner_${name})
    places_of(${name} places)
    message("${name}: a control of the main window named in ${places}: give it one owner in "
            "cmake/ControlOwners.txt")
    math(EXPR breaches "${breaches} + 1")
    continue()
  endif()
  foreach(folder ${users_${name}})
    if(NOT folder STREQUAL owner_${name} AND NOT folder IN_LIST still_${name})
      message("${where_${name}_${folder}}: names ${name}, a control of ${owner_${name}}/: reach it through its view")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
endforeach()
foreach(name ${listed})
  set(count 0)
  if(name IN_LIST control_names)
    list(LENGTH users_${name} count)
  endif()
  if(count LESS 2)
    set(places "no folder")
    if(count EQUAL 1)
      places_of(${name} places)
      string(APPEND places " only")
    endif()
    message("cmake/ControlOwners.txt: ${name} is named in ${places}: take its line out")
    math(EXPR breaches "${breaches} + 1")
    continue()
  endif()
  foreach(folder ${still_${name}})
    if(NOT folder IN_LIST users_${name})
      places_of(${name} places)
      message("cmake/ControlOwners.txt: ${folder}/ no longer names ${name} (named in ${places}): take ${folder} off "
              "its line")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "LayeringCheck: ${breaches} breach(es) of the layering rules")
endif()
message("LayeringCheck: the includes and the control names keep the layering rules")

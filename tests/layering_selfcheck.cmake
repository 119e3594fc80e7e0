# The layering check's own test: a small tree that keeps the rules passes, and each planted breach
# alone makes the check fail and name the file.
# Usage: cmake -DCHECK=<LayeringCheck.cmake> -DWORK=<scratch folder> -DQT_HEADERS=<as for the check>
#              -P layering_selfcheck.cmake
cmake_minimum_required(VERSION 3.25)

# What a clean tree holds: widgets inside the layer and in the tests, QtGui value types and painting on
# an image above it, includes down the layers (the content floor below the features, the UI kit below it), a
# forwarding header of a class that moved to QtGui, a commented-out include, a build tree inside the source
# tree, a control looked up by its own feature alone (the window's definition, which makes it, and another folder
# making one of the name are no look-ups), and one of playback/ that sessions/ still looks up, as its table says.
set(clean_files
    "platform/ui/qt/Host.cpp|#include <QWidget>\n#include <QtWidgets/QScrollArea>\n#include \"platform/ui/Controls.h\""
    "tests/uikit/a_test.cpp|#include <QApplication>\n#include \"shell/MainWindow.h\""
    "uikit/Pic.cpp|#include <QImage>\n#include <QPainter>\n#include <QActionGroup>\n#include \"foundation/x.h\""
    "library/lists/Lists.cpp|#include \"library/Store.h\"\n#include \"uikit/Panel.h\"\n// #include <QWidget>"
    "shell/Main.cpp|#include \"library/Store.h\"\n#include \"playback/Viewer.h\"\n#include \"sessions/Log.h\""
    "updater/Main.cpp|#include \"uikit/Panel.h\""
    "content/Store.cpp|#include \"content/Store.h\"\n#include \"uikit/Panel.h\"\n#include \"foundation/x.h\""
    "sessions/Log.cpp|#include \"content/Store.h\""
    "playback/View.cpp|auto* bar = Form.Named<TControl>(QStringLiteral(\"spBar\"))\nForm.Named<TLabel>(\"lLone\")"
    "sessions/Peek.cpp|Form.Named<TControl>(\"spBar\")->Visible()"
    "cmake/ControlOwners.txt|# name owner still\nspBar playback sessions"
    "shell/MainWindowForm.cpp|Form->Named<TLabel>(\"spBar\")->SetCaption(x)"
    "library/Make.cpp|NewNamed<TPanel>(Form, \"spBar\")"
    "build/CMakeCache.txt|"
    "build/gen/moc.cpp|#include <QWidget>")

# Each breach: the file planted into the clean tree, its text.
set(breaches
    "uikit/Button.cpp|#include <QPushButton>"
    "shell/Window.h|#  include <QtWidgets/QMainWindow>"
    "library/Drop.cpp|#include \"QDialog\""
    "tools/Tool.cpp|#include <QtWidgets>"
    "sessions/Grid.cpp|#include \"shell/MainWindow.h\""
    "library/Lists.cpp|#include \"playback/Viewer.h\""
    "online/Update.cpp|#include \"sessions/Log.h\""
    "foundation/Helper.cpp|#include \"uikit/Panel.h\""
    "content/Load.cpp|#include \"library/Lists.h\""
    "content/Save.cpp|#include \"shell/MainWindow.h\""
    "uikit/Box.cpp|#include \"content/Store.h\""
    "platform/ui/Forms.cpp|#include \"foundation/log/Log.h\""
    "library/Look.cpp|Form.Named<TControl>(\"spBar\")->Hide()"
    "online/Look.cpp|Form.Named<TLabel>(QStringLiteral(\"lLone\"))"
    "cmake/ControlOwners.txt|spBar playback sessions library"
    "cmake/ControlOwners.txt|lLone playback")

function(plant root entry)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(LENGTH parts n)
  set(text "")
  if(n GREATER 1)
    list(GET parts 1 text)
  endif()
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE "${root}/${path}" "${text}\n")
endfunction()

function(make_tree root)
  file(REMOVE_RECURSE "${root}")
  foreach(entry ${clean_files})
    plant("${root}" "${entry}")
  endforeach()
endfunction()

function(run_check root result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DQT_HEADERS=${QT_HEADERS} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures 0)
set(root "${WORK}/tree")
make_tree("${root}")
run_check("${root}" rc out)
if(NOT rc EQUAL 0)
  message("FAIL: the clean tree is refused:\n${out}")
  math(EXPR failures "${failures} + 1")
endif()

foreach(entry ${breaches})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  make_tree("${root}")
  plant("${root}" "${entry}")
  run_check("${root}" rc out)
  if(rc EQUAL 0 OR NOT out MATCHES "${path}")
    message("FAIL: the breach in ${path} is not reported (exit ${rc}):\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the layering check failed")
endif()
message("The layering check passes the clean tree and reports every planted breach")

# The layering check's own test: a small tree that keeps the rules passes, and each planted breach
# alone makes the check fail with the message that names it.
# Usage: cmake -DCHECK=<LayeringCheck.cmake> -DWORK=<scratch folder> -DQT_HEADERS=<as for the check>
#              -P layering_selfcheck.cmake
cmake_minimum_required(VERSION 3.25)

# What a clean tree holds: widgets inside the layer and in the tests, QtGui value types and painting on
# an image above it, includes down the layers (the content floor below the features, the UI kit below it), a
# forwarding header of a class that moved to QtGui, a commented-out include, a build tree inside the source
# tree; the main window's form with its rows and a timer, which makes and dresses its controls and names none; a
# control named by its own feature alone, also in a comment elsewhere; one of playback/ that sessions/ still looks
# up, as its table says; and a dialog of online/ that makes controls of its own under names the main window uses
# too (a dialog's label( and action( helpers, MakeDialogControl, SetName).
set(clean_files
    "platform/ui/qt/Host.cpp|#include <QWidget>\n#include <QtWidgets/QScrollArea>\n#include \"platform/ui/Controls.h\""
    "tests/uikit/a_test.cpp|#include <QApplication>\n#include \"shell/MainWindow.h\""
    "uikit/Pic.cpp|#include <QImage>\n#include <QPainter>\n#include <QActionGroup>\n#include \"foundation/x.h\""
    "library/lists/Lists.cpp|#include \"library/Store.h\"\n#include \"uikit/Panel.h\"\n// #include <QWidget>"
    "shell/Main.cpp|#include \"library/Store.h\"\n#include \"playback/Viewer.h\"\n#include \"sessions/Log.h\"\nNamed<TLabel>(QStringLiteral(\"lTitle\"))->SetCaption(t)"
    "updater/Main.cpp|#include \"uikit/Panel.h\""
    "content/Store.cpp|#include \"content/Store.h\"\n#include \"uikit/Panel.h\"\n#include \"foundation/x.h\""
    "sessions/Log.cpp|#include \"content/Store.h\""
    "playback/View.cpp|auto* bar = Form.Named<TControl>(QStringLiteral(\"spBar\"))\nForm.Named<TLabel>(\"lLone\")\nbind(\"tTick\", [this] { Step() })\n// the shell writes \"lTitle\""
    "sessions/Peek.cpp|Form.Named<TControl>(\"spBar\")->Visible()"
    "cmake/ControlOwners.txt|# name owner still\nspBar playback sessions"
    "shell/MainWindowForm.cpp|const TFormEntry kForm[] = {\n    {\"spBar\", \"TSarnPanel\", \"\", 0, 0, 990, 40, T, 0, kTL},\n    {\"lTitle\", \"TSarnLabel\", \"spBar\", 46, 11, 574, 18, N, fBold, kTL},\n}\nBuildTimer(Form, \"tTick\", 30, false)\nForm->Named<TLabel>(\"spBar\")->SetCaption(x)"
    "online/UpdateDialog.cpp|lTitle = label(\"lTitle\", {16, 10, 240, 24}, \"Update\")\naction(aBar, \"spBar\", \"Close\", [this] { Close() })\npBar = MakeDialogControl<TPanel>(this, this, \"spBar\", {0, 0, 10, 10})\nlCaption->SetName(QStringLiteral(\"lTitle\"))"
    "build/CMakeCache.txt|"
    "build/gen/moc.cpp|#include <QWidget>")

# Each breach: the file planted into the clean tree, its text, and what the check must say (the file's path when
# left out).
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
    "library/Look.cpp|Form.Named<TControl>(\"spBar\")->Hide()|library/Look.cpp: names spBar, a control of playback/"
    "online/Look.cpp|Form.Named<TLabel>(QStringLiteral(\"lLone\"))|lLone: a control of the main window named in playback/View.cpp, online/Look.cpp: give it one owner"
    "library/Boxes.cpp|for (const char* n : {\"spBar\"})\n  Form.Named<TControl>(n)->Hide()|library/Boxes.cpp: names spBar, a control of playback/"
    "online/Tile.cpp|SubControl<TControl>(p, \"spBar\")->Show()|online/Tile.cpp: names spBar, a control of playback/"
    "shell/Panel.cpp|auto c = [this](const char* n) { return Named<TControl>(n) }\nc(\"spBar\")->SetBounds(0, 0, 9, 9)|shell/Panel.cpp: names spBar, a control of playback/"
    "sessions/Clock.cpp|for (const char* t : {\"tTick\"}) Stop(t)|tTick: a control of the main window named in playback/View.cpp, sessions/Clock.cpp: give it one owner"
    "cmake/ControlOwners.txt|spBar playback sessions library|ControlOwners.txt: library/ no longer names spBar .named in playback/View.cpp, sessions/Peek.cpp.: take library off its line"
    "sessions/Peek.cpp|// Form.Named<TControl>(\"spBar\") went to the viewer's view|ControlOwners.txt: spBar is named in playback/View.cpp only: take its line out"
    "cmake/ControlOwners.txt|lLone playback|ControlOwners.txt: lLone is named in playback/View.cpp only: take its line out")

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
  set(expected "${path}")
  list(LENGTH parts n)
  if(n GREATER 2)
    list(GET parts 2 expected)
  endif()
  make_tree("${root}")
  plant("${root}" "${entry}")
  run_check("${root}" rc out)
  if(rc EQUAL 0 OR NOT out MATCHES "${expected}")
    message("FAIL: the breach in ${path} is not reported as \"${expected}\" (exit ${rc}):\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the layering check failed")
endif()
message("The layering check passes the clean tree and reports every planted breach")

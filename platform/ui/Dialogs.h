// The common dialogs: open and save file names, and colour choice.
#pragma once

#include "platform/rtl/StringList.h"
#include "platform/ui/Classes.h"
#include "platform/ui/graphics/Colors.h"

#include <QStringList>

using TOpenOptions = unsigned;
// ofPickFolders: an open dialog that chooses an existing folder rather than a file (FileName is the folder).
constexpr TOpenOptions ofOverwritePrompt = 1, ofAllowMultiSelect = 2, ofFileMustExist = 4, ofPathMustExist = 8,
                       ofPickFolders = 16;

class TOpenDialog : public TComponent {
public:
  using TComponent::TComponent;
  // "Description|*.ext;*.ext2|Other|*.x": pairs of a description and its masks.
  const QString& Filter() const { return fFilter; }
  void SetFilter(const QString& Value) { fFilter = Value; }
  // 1-based, as the filter's pairs are counted.
  int FilterIndex() const { return fFilterIndex; }
  void SetFilterIndex(int Value) { fFilterIndex = Value; }
  const QString& FileName() const { return fFileName; }
  void SetFileName(const QString& Value) { fFileName = Value; }
  const QStringList& Files() const { return fFiles; }
  const QString& InitialDir() const { return fInitialDir; }
  void SetInitialDir(const QString& Value) { fInitialDir = Value; }
  const QString& Title() const { return fTitle; }
  void SetTitle(const QString& Value) { fTitle = Value; }
  // Added to a typed name that has no extension.
  const QString& DefaultExt() const { return fDefaultExt; }
  void SetDefaultExt(const QString& Value) { fDefaultExt = Value; }
  TOpenOptions Options() const { return fOptions; }
  void SetOptions(TOpenOptions Value) { fOptions = Value; }
  // Shows the dialog; true when the user chose a file.
  virtual bool Execute();

  // The filter in the toolkit's form ("Description (*.ext *.ext2)") and back to an index.
  static QStringList ToolkitFilters(const QString& Filter);

protected:
  bool Run(bool Save);
  QString fFilter, fFileName, fInitialDir, fTitle, fDefaultExt;
  QStringList fFiles;
  int fFilterIndex = 1;
  TOpenOptions fOptions = 0;
};

class TSaveDialog : public TOpenDialog {
public:
  using TOpenDialog::TOpenDialog;
  bool Execute() override;
};

class TColorDialog : public TComponent {
public:
  using TComponent::TComponent;
  TColor Color() const { return fColor; }
  void SetColor(TColor Value) { fColor = Value; }
  // The colours the user keeps beside the basic ones, "ColorA" to "ColorP" each with its colour in eight
  // hexadecimal digits ("ColorA=0057CCFD"). The dialog offers the ones named here and, once closed, lists all
  // sixteen as they are then. Lines of another form are passed over.
  TStringList& CustomColors() { return fCustomColors; }
  bool Execute();

private:
  TColor fColor = clBlack;
  TStringList fCustomColors;
};

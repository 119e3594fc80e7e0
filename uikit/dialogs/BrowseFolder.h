// The folder picker: the user chooses a folder in the folder dialog, starting at DirectoryName and
// placed where the caller asks; the chosen folder comes back with a leading well-known folder
// written as an environment reference ("%USERPROFILE%/Pictures"), expanded again where it is used.
#pragma once

#include "platform/ui/Classes.h"

#include <QPoint>
#include <QRect>
#include <QString>

enum TBrowseMode {
  bmComputerOnly,
  bmPrinterOnly,
  bmDomainOnly,
  bmFileSystemAncestors,
  bmNewDialogStyle,
  bmBrowseFileJunctions,
  bmNoNewFolderButton,
  bmFileSystemOnly,
  bmStatusText,
  bmBrowseNewUI
};
using TBrowseModes = unsigned; // one bit per TBrowseMode

class TBrowseFolderDlg : public TComponent {
public:
  using TComponent::TComponent;

  const QString& DirectoryName() const { return fDirectoryName; }
  void SetDirectoryName(const QString& Value) { fDirectoryName = Value; }
  const QString& Caption() const { return fCaption; }
  void SetCaption(const QString& Value) { fCaption = Value; }
  const QString& StatusText() const { return fStatusText; }
  void SetStatusText(const QString& Value) { fStatusText = Value; }
  TBrowseModes BrowseMode() const { return fBrowseMode; }
  void SetBrowseMode(TBrowseModes Value) { fBrowseMode = Value; }
  // X: -1 keeps the dialog's left, -2 puts it 10 pixels left of the mouse pointer, -3 its right edge
  // 10 pixels left of the pointer, else the left. Y: -1 keeps its top, -2 puts it 60 pixels above the
  // pointer, -3 its bottom 20 pixels below the pointer, else the top.
  QPoint Position() const { return fPosition; }
  void SetPosition(QPoint Value) { fPosition = Value; }

  // True when a folder was chosen (DirectoryName is then it, rewritten); false leaves it unchanged.
  bool Execute();

private:
  QString fDirectoryName, fCaption, fStatusText;
  TBrowseModes fBrowseMode = 0;
  QPoint fPosition{-1, -1};
};

// Where the dialog's frame goes for a Position and the mouse pointer.
QPoint BrowseDialogOrigin(QPoint position, const QRect& frame, QPoint mouse);
// The path with its leading folder of USERPROFILE, HOMEPATH, ALLUSERSPROFILE, PUBLIC, PROGRAMDATA,
// APPDATA or LOCALAPPDATA (the first that holds it) replaced by "%NAME%". A variable's folder counts
// only as a whole leading part of the path (it ends at a separator or at the path's end).
QString PathToEnvironmentForm(const QString& path);

// Emptying the lists' scroll boxes: each holder in a box keeps an information area first (a clone of
// the information template) and the tiles after it. Tiles go back to their template's pool or are
// freed, their pictures' pending thumbnails are withdrawn, and the holders are freed. Needs no window:
// the closing of the main window and the rebuilding of the lists both use it.
#pragma once

#include <QString>

class TControl;
class TWinControl;
class TImageCache;

struct TTileTidy {
  TControl* InfoTemplate = nullptr; // the template of each holder's first child
  QString CaptionName;              // a child whose name contains it is freed, never pooled
  TImageCache* Cache = nullptr;     // takes back the tiles' pictures; nil when there is none
};

// Empties a holder: its tiles from the last, then its information area; the holder is freed.
void TidySubPanel(const TTileTidy& Tidy, TControl* Template, TWinControl* Holder, bool Recycle);
// Empties a scroll box, holder by holder from the last.
void TidySubPanels(const TTileTidy& Tidy, TControl* Template, TWinControl* ScrollBox, bool Recycle);

// Storing what the notes dialog hands over: an item's own notes and title go into its USERNOTES entry, a
// marker's into the marker itself.
#pragma once

#include <QString>
#include <functional>

class TXMLElement;
class TXMLRemovals;

// The notes dialog's values for its result: the log child edited, the notes (rich text, empty for none), the
// own title (empty for none), the title the content gives, and whether anything was changed since opening.
struct TSessionNotesAnswer {
  TXMLElement* subject = nullptr;
  QString notes, title, defaultTitle;
  bool changed = false;
};

// The dialog's result codes.
enum TSessionNotesCode { sncOK = 1, sncCancel = 2, sncModeChanged = 5, sncApply = 6, sncClose = 8 };

// What the window does after the values are stored: the answer that becomes the dialog's modal result
// (2 closes it), the preview page refreshed (whole or its visible part only), the user file saved.
struct TSessionNotesFollowUp {
  int answer = 0;
  bool refreshPreview = false, onlyVisiblePart = false, saveUserFile = false;
  bool operator==(const TSessionNotesFollowUp&) const = default;
};

// An item's USERNOTES entry, made when create is set; nothing when there is none.
using TUserNotesEntry = std::function<TXMLElement*(TXMLElement* item, bool create)>;

// Stores the answer for OK, a mode change, Apply and Close, and has the preview page refreshed after each. An entry
// left with neither notes nor an own title is removed whole; a marker then loses its NOTES child (both freed
// through removals). An own title is written as DISPLAYNAME, none removes it.
TSessionNotesFollowUp SessionNotesResult(const TSessionNotesAnswer& answer, int code, const TUserNotesEntry& entryOf,
                                         TXMLRemovals& removals);

// Feature sets: named selections of the predefined presentations. Selecting one makes it the presentations list
// shown, its references replaced by the shared presentations. Needs no window.
#pragma once

#include <QString>
#include <QStringList>

class TContentStore;
class TXMLElement;

struct TFeatureSetChoice {
  TXMLElement* set = nullptr;              // the set selected, nothing without sets
  TXMLElement* infoPresentation = nullptr; // the presentation whose information page the set shows
};

// Selects the first set whose Name or shown name equals wanted (with case); an empty or unknown name selects
// previous again, else the first set. The set becomes the store's PresentationsXML; its references are replaced
// by the presentations of that name (a reference to none stays as it is; one already replaced is kept). Without
// sets every presentation is shown.
TFeatureSetChoice SelectFeatureSet(TContentStore& store, const QString& wanted, TXMLElement* previous);

// The shown names of all sets, in order (the name panel's drop-down).
QStringList FeatureSetNames(const TContentStore& store);

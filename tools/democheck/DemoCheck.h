// The consistency rules of a content file, checked when the demo data folder is laid out:
// every reference names its target exactly, names are unique per element name, and every file the
// content names exists (in the file tree: loose in the data folder or in a container).
#pragma once

#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"

#include <QStringList>

// One line per broken rule; empty when the content is consistent. A FEATURE may name a presentation
// that does not exist (the program skips it); one that differs only in case is still an error.
QStringList CheckContent(const TXMLElement& root, TSarnImageFiles& files);

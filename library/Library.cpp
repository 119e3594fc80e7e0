/*
 * Constructs the room with only its contrast colours; each view stays null until made.
 */
#include "library/Library.h"

#include "library/AlbumsView.h"
#include "library/FeatureSetsView.h"
#include "library/ListsView.h"
#include "library/PresentationsView.h"
#include "library/info/InfoView.h"
#include "library/search/SearchView.h"
#include "uikit/controls/ContrastColor.h"

TLibrary::TLibrary() : fContrastColors(std::make_unique<TContrastColors>()) {}

// Defaulted here, where the view types are complete, so unique_ptr can delete them.
TLibrary::~TLibrary() = default;

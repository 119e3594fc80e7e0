// The kinds of refresh the window's pages and panels take, and the window messages that ask for one later,
// once the current event is handled. Any feature may post them; the main window carries them out.
#pragma once

#include "platform/ui/Messages.h"

#include <cstdint>

enum TRefreshItem : uint8_t {
  riNone,
  riMovies,
  riPresentations,
  riAnimations,
  riPictures,
  riAlbums,
  riSessionPreview,
  riSessionLog,
  riFeatureSet,
  riSequences,
  riDebug
};
constexpr int kRefreshItemCount = riDebug + 1;
using TRefreshItems = uint16_t; // a set of TRefreshItem, bit n for item n
constexpr TRefreshItems RefreshItemBit(TRefreshItem item) {
  return TRefreshItems(1u << item);
}

constexpr unsigned WM_RefreshSequences = WM_USER + 0x204;
constexpr unsigned WM_RefreshMovie = WM_USER + 0x206;
constexpr unsigned WM_RefreshInfo = WM_USER + 0x208;
constexpr unsigned WM_RefreshUpdateCount = WM_USER + 0x209;
constexpr unsigned WM_RefreshSessionPreview = WM_USER + 0x20A;
constexpr unsigned WM_RefreshAll = WM_USER + 0x20C;

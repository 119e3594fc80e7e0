// The buttons of a group panel's information area that run a command of the window from their panel (by a click
// handler, which their clones keep, rather than by a link to the action), and the command each runs.
#pragma once

struct TInfoAreaCommand {
  const char* button;
  const char* action;
};

inline constexpr TInfoAreaCommand kInfoAreaCommands[] = {
    {"sibCloseVisibleDeletable", "aDeleteGroup"},
    {"sibDuplicateVisibleDupable", "aDuplicateSequence"},
    {"sibPlaySequenceVisibleSequence", "aPlaySequence"},
    {"sibSetRecordingVisibleSequence", "aPlaybackSettings"},
};

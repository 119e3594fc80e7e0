// What this run was started with: the product, the command line's choices over their defaults and the first-run
// check's outcome. The window reads them from here; the command line is applied to them by one routine.
#pragma once

#include "content/RefreshItems.h"
#include "shell/CommandLine.h"

#include <QString>
#include <cstdint>

enum TProductSource : uint8_t { psDefault, psEXE, psCmdline };

struct TStartChoices {
  QString CurrentProduct = QStringLiteral("Velmora");
  TProductSource CurrentProductSource = psDefault;
  // One "name=value" option setting per line.
  QString AdditionalOptions;
  bool useTheme = false, allowRestart = false, baseXMLOnly = false, specialOptions = false,
       editDefaultPresentations = false, runWithoutFFMpeg = false, StartAutoPlay = false, resetUpdated = false;
  TOverrideUpdate OverrideUpdate = OUNull;
  bool OverrideSequence = false;
  TRefreshItem OverrideCurrentPage = riNone;
  TPreflightStatus preflightStatus = pfsUnset;
  bool preflightDownloaded = false;

  // Takes what a reading of the command line asks for. A choice the reading leaves unset keeps its value; auto-play
  // and resetting the updated marks, once asked for, stay asked for through a second reading.
  void ApplyCommandLine(const TCommandLine& r);
};

// The command line's reading applied to the run's choices.
#include "shell/StartChoices.h"

// useTheme, the update and sequence overrides and AdditionalOptions are overwritten with whatever
// the reading holds, even its defaults; the optional choices change only when the reading sets
// them.
void TStartChoices::ApplyCommandLine(const TCommandLine& r) {
  useTheme = r.useTheme;
  OverrideUpdate = r.OverrideUpdate;
  // Only the Movies and FeatureSet pages map to refresh items; any other page becomes riNone.
  OverrideCurrentPage = r.OverrideCurrentPage == TCommandLinePage::Movies       ? riMovies
                        : r.OverrideCurrentPage == TCommandLinePage::FeatureSet ? riFeatureSet
                                                                                : riNone;
  OverrideSequence = r.OverrideSequence;
  AdditionalOptions = r.AdditionalOptions;
  baseXMLOnly = r.baseXMLOnly.value_or(baseXMLOnly);
  specialOptions = r.specialOptions.value_or(specialOptions);
  editDefaultPresentations = r.editDefaultPresentations.value_or(editDefaultPresentations);
  runWithoutFFMpeg = r.runWithoutFFMpeg.value_or(runWithoutFFMpeg);
  allowRestart = r.allowRestart.value_or(allowRestart);
  StartAutoPlay = StartAutoPlay || r.StartAutoPlay;
  resetUpdated = resetUpdated || r.resetUpdated;
  // A product given on the command line also records psCmdline as where the product came from.
  if (r.CurrentProduct) {
    CurrentProduct = *r.CurrentProduct;
    CurrentProductSource = psCmdline;
  }
  if (r.preflightStatus) preflightStatus = *r.preflightStatus;
}

// The wiring of the main window, one routine per feature in the feature's shell/MainWindow<Feature>.cpp. Each
// sets the handlers of its own actions, controls, timers and messages, and resolves the controls it uses once
// into the window's fields through Named<T>, which raises for a missing or mistyped name. BuildVelmoraForm
// calls them in the order below, after the designed form is built and before it is loaded: the shell's own
// first, then the features from the lowest layer up, closing last. A new feature adds its routine here, in
// its place, and the call in BuildVelmoraForm.
#pragma once

class TfVelmora;

void WireStart(TfVelmora& Form);       // creation, showing, the translator's context, the splash
void WireRepaint(TfVelmora& Form);     // deferred repaint
void WireMessages(TfVelmora& Form);    // the window's own and the system's messages
void WireHandOver(TfVelmora& Form);    // a second start's command line
void WireChrome(TfVelmora& Form);      // the page switch
void WireScreenModes(TfVelmora& Form); // normal, minimised, maximised, full screen
void WireTitleBar(TfVelmora& Form);    // the window's own title bar, borders and menus
void WireControlPanel(TfVelmora& Form); // the control panel on the right
void WirePanels(TfVelmora& Form);      // the page panels shown and resized
void WireViewer(TfVelmora& Form);      // the viewer's view, its host and messages
void StartViewer(TfVelmora& Form);     // the viewer, once the movie player is made (or known to be missing)
// the library's views and their hosts; the lists' messages and badges, the feature sets' and the information
// panels' messages, the user guide's command
void WireLibrary(TfVelmora& Form);
void WireWhatsNew(TfVelmora& Form);    // the What's New pages, their menu and window
void WireSettings(TfVelmora& Form);    // the options dialog and its commands
void WireSessions(TfVelmora& Form);    // the session log, its pages, dialogs and report
void WireStats(TfVelmora& Form);       // the usage counters
void WireDiagnostics(TfVelmora& Form); // the debug stream, page and menu, the exception box
void WireUpdates(TfVelmora& Form);     // the update client, its timer, badge and dialog
void WireClose(TfVelmora& Form);       // closing

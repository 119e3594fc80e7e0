// The toolkit's application object of a program: made once in main, before the application object of
// the layer is initialised, and alive until the program ends.
#pragma once

// Keeps argc and argv for the toolkit, which reads and may change them for the whole run. An exception that leaves
// an event, a slot or a timer goes to the exception handler (RunGuarded) instead of through the toolkit.
void CreateToolkitApplication(int& argc, char** argv);

// Certificate authorities trusted besides the system's roots.
#pragma once

#include <QString>

// Adds the authorities of a PEM file to the system's roots for every later transfer; empty removes it.
void SetExtraCAFile(const QString& path);
QString ExtraCAFile();
// The authorities named by VELMORA_EXTRA_CA_FILE, for loopback hosts only: lets tests of the whole
// program talk to a local server without trusting anything for the outside world.
QString LoopbackCAFile(const QString& host);

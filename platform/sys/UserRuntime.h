// The folder of this user's sockets and hand-over files: "velmora" in the user's runtime folder
// ($XDG_RUNTIME_DIR; without one, "velmora-<uid>" in the temporary folder). Only the user can reach it.
#pragma once

#include <QString>

// The folder's path, made with mode 0700 when missing. It is used only while it is a real folder (not a link) of
// this user that nobody else may enter, in a folder where nobody else can replace it. Empty, with the reason in
// Why, when no such folder can be had.
QString PrivateRuntimeFolder(QString* Why = nullptr);

// The desktop's settings as its settings manager publishes them on the X server (the XSETTINGS property of the
// manager's window): read from the property's bytes, which another program wrote.
#pragma once

#include <QByteArray>
#include <optional>

// The integer setting of that name (for example "Net/DoubleClickTime"); nothing when the bytes hold none, or are not
// a well-formed property (unknown byte order or setting type, a length past the end).
std::optional<int> XSettingsInteger(const QByteArray& property, const QByteArray& name);

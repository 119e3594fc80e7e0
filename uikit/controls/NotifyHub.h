// The process-wide list of named notifications with a yes/no payload: a list form tells that it closed
// ("ScrollingPopupClose"), the main window that it was activated or deactivated ("Activate").
#pragma once

#include "platform/ui/Classes.h"

#include <QString>
#include <functional>

using TNotifyProc = std::function<void(bool TorF)>;

// With Add, Owner's Notifier hears Condition from now on; a second registration of the same condition
// and owner keeps the first. Without Add, Owner's entry for Condition goes. An entry also goes when its
// owner is freed.
void RegisterNotify(const QString& Condition, bool Add, TComponent* Owner, TNotifyProc Notifier = {});
// Calls every entry of Condition (the exact text) with TorF, in the order they were registered. An
// entry removed by an earlier call is not called.
void Notify(const QString& Condition, bool TorF);

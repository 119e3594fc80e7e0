// Troubles with the settings store that the user must hear of: a damaged hive kept aside, a hive that
// another process keeps locked, settings that cannot be saved. The program installs a receiver that logs
// them and shows them in its message box; notices raised before it is installed wait for it.
#pragma once

#include <QString>
#include <functional>

using TRegistryNoticeReceiver = std::function<void(const QString& title, const QString& text)>;

// Installs the receiver (empty: notices wait again) and hands it the notices that waited.
void SetRegistryNoticeReceiver(TRegistryNoticeReceiver receiver);
// Keeps a notice until the next delivery.
void QueueRegistryNotice(const QString& title, const QString& text);
// Hands the kept notices to the receiver, when one is installed, on the calling thread. The registry calls
// it once its own locks are let go, so a receiver may show a modal box whose event loop uses the registry.
void DeliverRegistryNotices();

// The player's own reports: each goes to the FFmpeg log and, while one is set, to the log procedure the
// program gave the player. The player's worker threads report too, so the procedure is called on any thread.
#pragma once

#include <QString>
#include <functional>

using TLogProc = std::function<void(const QString& text)>;

namespace PlayerLog {

// Replaces the log procedure; an empty one ends the reports to it.
void SetProc(TLogProc proc);
// level: an FFmpeg log level (AV_LOG_…).
void Report(int level, const QString& text);

} // namespace PlayerLog

/*
 * Builds, parses and carries the command line that a second start hands to the running instance.
 * The sender joins its parameters with BuildSideloadText, writes them as UTF-16 into shared memory
 * named after the user file, and sends WM_Sideload with the character count. The receiver reads
 * that many characters back with ReadSideloadText and turns the split lines into ordered steps
 * with PlanSideload. Both sides must use the same user file, since it names the memory.
 */
#include "shell/Sideload.h"

#include "foundation/log/Log.h"
#include "platform/sys/SharedMemory.h"
#include "shell/ShellMessages.h"

#include <cstring>

QString BuildSideloadText(const QStringList& params) {
  QString text;
  for (const QString& p : params)
    text += p + QStringLiteral("\r\n");
  return text;
}

// Lines not starting with "-" go into Walked but make no step; of the "--" lines only
// --REPORTFOLDER= makes a step.
TSideloadPlan PlanSideload(const QStringList& lines) {
  static const QString kReportFolder = QStringLiteral("--REPORTFOLDER=");
  TSideloadPlan plan;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    plan.Walked << line;
    if (!line.startsWith('-')) continue;
    if (line.startsWith(QStringLiteral("--"))) {
      if (line.startsWith(kReportFolder))
        plan.Steps.append({TSideloadStep::skReportFolder, line.mid(kReportFolder.size()), QString()});
      continue;
    }
    // The value follows "=" on the same line or is the next line, which is then consumed: "-a",
    // "Intro" gives one movie step for "Intro".
    QString value;
    const int eq = line.indexOf('=');
    if (eq >= 0)
      value = line.mid(eq + 1);
    else if (i + 1 < lines.size())
      value = lines[++i];
    // Only the letter after the dash counts, in any case, so "-s" and "-Sequence" both select a
    // sequence; an unknown switch still consumes its value.
    const QChar kind = line.size() > 1 ? line[1].toUpper() : QChar();
    if (kind == 'A')
      plan.Steps.append({TSideloadStep::skSelectMovie, value, QStringLiteral("MOVIE")});
    else if (kind == 'R')
      plan.Steps.append({TSideloadStep::skSelectPresentation, value, QStringLiteral("PRESENTATION"), true});
    else if (kind == 'S')
      plan.Steps.append({TSideloadStep::skSelectPresentation, value, QStringLiteral("SEQUENCE")});
    else
      continue;
    plan.ItemChosen = true;
  }
  return plan;
}

QString SideloadMemoryName(const QString& userFile) {
  return QString::fromLatin1(kSideloadMemoryName) + '.' + WindowScopeKey(userFile);
}

THandOverAnswer SendSideload(quintptr window, const QString& text, const QString& userFile) {
  std::unique_ptr<TSharedMemory> memory;
  if (!text.isEmpty()) {
    try {
      // Two bytes per UTF-16 unit; empty text sends the message with no memory at all.
      memory = TSharedMemory::Create(SideloadMemoryName(userFile), size_t(text.size()) * 2);
    } catch (const std::exception& e) {
      LogLine(QStringLiteral("Hand-over: ") + QString::fromUtf8(e.what()));
      return THandOverAnswer::haNoAnswer;
    }
    std::memcpy(memory->Data(), text.utf16(), size_t(text.size()) * 2);
  }
  // The running instance answers with its window's handle, never 0, when it takes the command line.
  const LRESULT answer = SendMessage(window, WM_Sideload, 0, LPARAM(text.size()));
  // Any nonzero answer other than kSideloadBusy counts as taken.
  return answer == kSideloadBusy ? THandOverAnswer::haBusy
         : answer != 0           ? THandOverAnswer::haTaken
                                 : THandOverAnswer::haNoAnswer;
}

QString ReadSideloadText(qint64 count, const QString& userFile) {
  std::unique_ptr<TSharedMemory> memory;
  try {
    memory = TSharedMemory::Open(SideloadMemoryName(userFile));
  } catch (const std::exception&) {
    return QString();
  }
  if (!memory || count <= 0) return QString();
  // The count is clipped to the memory's size in characters, so a larger count cannot read past
  // it.
  const qint64 chars = std::min<qint64>(count, qint64(memory->Size() / 2));
  return QString(reinterpret_cast<const QChar*>(memory->Data()), chars);
}

TWindowEndpoint HandOverEndpoint() {
  TWindowEndpoint endpoint;
  // The hand-over's largest accepted parameter is the memory's largest size in characters.
  endpoint.Accepted = {{WM_Sideload, 0, LPARAM(TSharedMemory::MaxSize / 2)}, {WM_CLOSE, 0, 0}};
  endpoint.Log = [](const QString& text) { LogLine(text); };
  return endpoint;
}

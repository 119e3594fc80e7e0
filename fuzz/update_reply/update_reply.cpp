// The update server's reply over arbitrary bytes: its lines, their fields and the checks on the fields
// that name files.
#include "foundation/updatefiles/UpdateFields.h"
#include "online/UpdateReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const QString& line : ReplyLines(body, 10000)) {
    const QStringList fields = SplitReplyFields(line);
    if (fields.size() < 4) continue;
    if (IsUpdateProductText(fields[0]) && IsUpdateVersionText(fields[1]) && IsUpdateDateText(fields[2])) {
      UpdateCredentials(fields[0], fields[1], fields[2]);
      URLFolder(fields[3]);
    }
    CheckQuery({{QStringLiteral("vr"), fields[1]}, {QStringLiteral("pn"), fields[0]}});
  }
  return 0;
}

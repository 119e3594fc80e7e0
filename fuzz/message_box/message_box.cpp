// A message box body over arbitrary text: its link and picture marks are read, and a "<SIZE ...>" body's
// width either comes out between the title's width and the largest width, its text what follows the tag, or
// its expression raises its own error.
#include "foundation/expr/ExpressionParser.h"
#include "uikit/dialogs/MessageBoxText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  (void)ParseMessageBody(body, [](const QString& name) { return name.size() % 2 == 0; });
  if (!IsSizedMessageBody(body)) return 0;
  constexpr int kTitleWidth = 120;
  QString text;
  try {
    const int width = SizedMessageBodyWidth(body, kTitleWidth, text);
    if (width < kTitleWidth || width > 100000 || !body.endsWith(text)) {
      std::fprintf(stderr, "width %d, text %s\n", width, qPrintable(text));
      std::abort();
    }
  } catch (const EExpressionError&) {
  }
  return 0;
}

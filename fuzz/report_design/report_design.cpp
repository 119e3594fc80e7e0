// The report design reader over arbitrary bytes: it either reads a design within its bounds or raises
// its own error, and a failed read leaves the design it had.
#include "platform/report/Design.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReportDesign design;
  design.Title = QStringLiteral("kept");
  try {
    design.LoadFromText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  } catch (const EReportDesignError&) {
    if (design.Title != QLatin1String("kept") || !design.Pages.empty()) {
      std::fprintf(stderr, "a failed read changed the design\n");
      std::abort();
    }
    return 0;
  }
  size_t objects = 0;
  for (const TReportPage& page : design.Pages) {
    if (page.Bands.size() > kMaxDesignBands || !(page.PaperHeight > page.TopMargin + page.BottomMargin)) std::abort();
    for (const TReportBand& band : page.Bands)
      objects += band.Objects.size();
  }
  if (design.Pages.size() > kMaxDesignPages || objects > kMaxDesignObjects) std::abort();
  return 0;
}

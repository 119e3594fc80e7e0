// A link clicked on a What's New page (the input's first line is the page shown, the rest the link): a
// command of the program's own scheme asks only for what it names, and any other link leads to a path that
// stays inside the file tree.
#include "online/WhatsNew.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype cut = input.indexOf(u'\n');
  const QString page = cut < 0 ? QString() : input.left(cut);
  const QString url = cut < 0 ? input : input.mid(cut + 1);

  int asked = 0;
  const bool followed = FollowWhatsNewCommand(url, {[&](bool) { ++asked; },
                                                    [&](const QString& locale) {
                                                      if (!IsLanguageCode(locale)) std::abort();
                                                      ++asked;
                                                    }});
  if (followed != WhatsNewCommand(url).has_value() || asked > 1) std::abort();
  if (followed) return 0;

  const QString target = WhatsNewLinkTarget(url, page);
  if (target.isEmpty()) return 0;
  for (const QString& step : target.split(u'\\'))
    if (step == QLatin1String("..")) {
      std::fprintf(stderr, "the link %s on %s leads out of the tree: %s\n", qPrintable(url), qPrintable(page),
                   qPrintable(target));
      std::abort();
    }
  return 0;
}

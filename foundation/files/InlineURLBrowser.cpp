// Binds the page rewriting to the embedded view: pages of the tree reach the view from memory.
#include "foundation/files/SarnImageFiles.h"
#include "platform/rtl/FindFiles.h"
#include "platform/web/WebBrowser.h"

#include <QFileInfo>
#include <QUrl>

void TSarnImageFiles::InlineURL(TWebBrowser* wb, const QString& URL, bool& Cancel) {
  const QUrl url(URL);
  const QString name = url.isLocalFile() ? url.toLocalFile() : URL;
  QString page;
  try {
    if (!LoadInlinedPage(name, page)) return;
  } catch (const EInvalidPath&) {
    return; // no name a file could have: not a page of ours
  }
  Cancel = true;
  // The page's own location, so that its links resolve to names of the tree again.
  const QString path = QFileInfo(QString(LocalFilename(name)).replace('\\', '/')).absoluteFilePath();
  wb->LoadFromString(page, QUrl::fromLocalFile(path).toString());
}

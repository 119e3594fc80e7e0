// The embedded HTML view: pages come from a URL of the program's own files or from memory, every
// navigation (a call or a clicked link) first passes the before-navigate event, which may cancel
// it, and addresses on the web open in the system's browser. Pages run no scripts.
#pragma once

#include "platform/ui/Controls.h"

#include <QByteArray>
#include <QString>
#include <functional>

using TBeforeNavigateEvent = std::function<void(TObject* Sender, const QString& URL, bool& Cancel)>;
// Supplies the bytes of a picture or stylesheet a page names; false when it has none.
using TLoadResourceEvent = std::function<bool(TObject* Sender, const QString& URL, QByteArray& Data)>;

class TWebBrowser : public TWinControl {
public:
  explicit TWebBrowser(TComponent* AOwner);

  // "about:blank" shows an empty page; a file address or path shows that file; http, https and
  // mailto addresses go to the system's browser and leave the page as it is.
  void Navigate(const QString& URL);
  // Shows html as the current page (the location becomes "about:blank" unless another is given, which
  // then resolves the page's relative names).
  void LoadFromString(const QString& html, const QString& location = QStringLiteral("about:blank"));
  const QString& LocationURL() const { return fLocation; }
  // The page's HTML as loaded.
  const QString& DocumentHTML() const { return fHtml; }
  // The height in pixels the page takes laid out at the view's width, its frame included.
  int ContentHeight() const;
  // A name of the page resolved against the location; empty for a name that cannot be resolved.
  QString ResolveURL(const QString& URL) const;
  // The bytes of a picture or stylesheet of the page: OnLoadResource, a data: address, or a local file.
  QByteArray LoadResource(const QString& URL) const;

  TBeforeNavigateEvent OnBeforeNavigate2;
  TLoadResourceEvent OnLoadResource;

  static constexpr qint64 kMaxPageBytes = 16 * 1024 * 1024;

protected:
  // The colour shows where a page paints no background of its own, and as the empty page.
  void ColorChanged() override;

private:
  // The toolkit side (platform/web/QtWebBrowser.cpp).
  QWidget* CreateWidget() override;

  void ShowPage();
  QString fLocation = QStringLiteral("about:blank");
  QString fHtml;
};

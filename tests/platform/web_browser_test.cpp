/*
 * Exercises the embedded web view: pages loaded from a string, from files and as about:blank, URL
 * resolution against the current page, and the OnBeforeNavigate2 hook seeing both programmatic
 * navigations and clicked links, with the power to cancel them. Resource loading is checked for
 * data URLs, files beside the page, web URLs that are never fetched, and the OnLoadResource hook.
 */
#include "platform/web/WebBrowser.h"
#include "tests/platform/UiTestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

} // namespace

TEST(WebBrowser, PagesFromMemoryFilesAndBlank) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("a.html"), "<p>first</p>");
  WriteFile(dir.filePath("b.html"), "<p>second</p>");
  TWebBrowser web(nullptr);
  EXPECT_EQ(web.LocationURL(), "about:blank");
  web.LoadFromString("<b>memory</b>");
  EXPECT_EQ(web.DocumentHTML(), "<b>memory</b>");
  EXPECT_EQ(web.LocationURL(), "about:blank");
  EXPECT_EQ(web.ResolveURL("b.html"), ""); // nothing to resolve against

  const QString a = QUrl::fromLocalFile(dir.filePath("a.html")).toString();
  web.Navigate(a);
  EXPECT_EQ(web.LocationURL(), a);
  EXPECT_EQ(web.DocumentHTML(), "<p>first</p>");
  EXPECT_EQ(web.ResolveURL("b.html"), QUrl::fromLocalFile(dir.filePath("b.html")).toString());
  // A relative name is resolved against the page now shown, so this opens b.html from the same
  // temporary folder as a.html.
  web.Navigate("b.html");
  EXPECT_EQ(web.DocumentHTML(), "<p>second</p>");

  web.Navigate(QUrl::fromLocalFile(dir.filePath("missing.html")).toString());
  EXPECT_EQ(web.DocumentHTML(), "<p>second</p>"); // a page that cannot be read leaves the view as it was
  web.Navigate("about:blank");
  EXPECT_EQ(web.LocationURL(), "about:blank");
  // Navigating to about:blank clears the document as well as the location.
  EXPECT_EQ(web.DocumentHTML(), "");
}

TEST(WebBrowser, BeforeNavigateSeesEveryNavigationAndMayCancel) {
  TForm form(nullptr);
  TWebBrowser web(&form);
  web.SetParent(&form);
  web.SetBounds(0, 0, 200, 100);
  QStringList seen;
  // Every URL is recorded. velmora: and https: URLs are cancelled, and a velmora: URL also
  // replaces the page with one naming the URL, so the test can see the hook ran.
  web.OnBeforeNavigate2 = [&](TObject*, const QString& url, bool& cancel) {
    seen << url;
    cancel = url.startsWith("velmora:") || url.startsWith("https:");
    if (url.startsWith("velmora:")) web.LoadFromString("<p>" + url + "</p>");
  };
  web.LoadFromString("<a href='velmora://gotit'>x</a>");
  web.Navigate("https://example.org/"); // cancelled: nothing opens
  form.Show();
  auto* widget = qobject_cast<QTextBrowser*>(WidgetOf(&web));
  ASSERT_NE(widget, nullptr);
  // A link click is simulated through the underlying text browser's anchorClicked signal, so it
  // passes through the same hook as Navigate.
  emit widget->anchorClicked(QUrl("velmora://gotit"));
  EXPECT_EQ(seen, QStringList({"https://example.org/", "velmora://gotit"}));
  EXPECT_EQ(web.DocumentHTML(), "<p>velmora://gotit</p>");
  // The location stays about:blank, because both navigations were cancelled and the page was only
  // loaded from a string.
  EXPECT_EQ(web.LocationURL(), "about:blank");
}

TEST(WebBrowser, ResourcesFromTheHookDataAndFiles) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("pic.png"), "PNGBYTES");
  TWebBrowser web(nullptr);
  EXPECT_EQ(web.LoadResource("data:image/png;base64,UE5H"), "PNG");
  // As the view hands on a long base64 text broken into lines: the breaks percent-encoded.
  EXPECT_EQ(web.LoadResource(QUrl("data:image/png;base64,UE5H\r\nUE5H").toString()), "PNGPNG");
  EXPECT_EQ(web.LoadResource("data:text/css,p%20%7B%7D"), "p {}");
  // An empty page with a file URL as its base gives relative resource names a folder to resolve
  // against.
  web.LoadFromString("", QUrl::fromLocalFile(dir.filePath("page.html")).toString());
  EXPECT_EQ(web.LoadResource("pic.png"), "PNGBYTES");
  EXPECT_EQ(web.LoadResource("https://example.org/pic.png"), ""); // nothing is fetched from the web
  // The hook supplies data only for pic.png, and its bytes win over the file of that name on disk.
  web.OnLoadResource = [](TObject*, const QString& url, QByteArray& data) {
    if (url != "pic.png") return false;
    data = "FROMTREE";
    return true;
  };
  EXPECT_EQ(web.LoadResource("pic.png"), "FROMTREE");
}

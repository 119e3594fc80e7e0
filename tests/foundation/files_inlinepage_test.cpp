/*
 * Checks that a navigation in the web view to a page stored in a container is caught and answered
 * with the page's text, with its style sheet and picture put inline, while other addresses pass
 * through to the view unchanged. The fixture packs a page, its sheet, a PNG and a second page into
 * one container, writes a loose page beside the data folder, mounts the container in a
 * TSarnImageFiles tree, and hooks the view's before-navigate event so each address is recorded and
 * handed to InlineURL. When InlineURL takes an address it sets Cancel and loads the rewritten text
 * itself; otherwise it leaves Cancel false and the document untouched.
 */
#include "../platform/UiTestEnvironment.h"

#include "foundation/files/SarnImageFiles.h"
#include "platform/web/WebBrowser.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Real PNG bytes, so the test can decode the picture back from its data address.
QByteArray pngBytes() {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Builds the data address the rewrite should produce: base64 broken into lines of 76 characters
// joined by CR LF, so 200 base64 characters give lines of 76, 76 and 48.
QString dataUrl(const QByteArray& bytes) {
  const QByteArray b = bytes.toBase64();
  QStringList lines;
  for (qsizetype i = 0; i < b.size(); i += 76)
    lines << QString::fromLatin1(b.mid(i, 76));
  return "data:image/png;base64," + lines.join("\r\n");
}

class InlinePage : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    data = tmp.path() + "/data/";
    QDir().mkpath(data);
    TQVNWriter w(data + "Pages.qvn");
    const TDateTime day = EncodeDate(2022, 1, 1);
    // The sheet is linked twice so the rewrite must inline it only once; the picture and the next
    // link are relative to the pages folder.
    w.AddEntry("pages\\info.html",
               "<link rel=\"stylesheet\" href=\"style.css\"><link rel=\"stylesheet\" href=\"style.css\">"
               "<p>Info</p><img src=\"pics/a.png\"><a href=\"next.html\">next</a>",
               day);
    w.AddEntry("pages\\next.html", "<p>Next</p>", day);
    w.AddEntry("pages\\style.css", "p{color:red}", day);
    // png is a member initialiser, so it is filled at construction, before SetUp runs.
    w.AddEntry("pages\\pics\\a.png", png, day);
    w.Finish();
    // A page outside the data folder, reachable by its file address but not by a ".." name.
    QFile outside(tmp.path() + "/outside.html");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("<p>outside</p>");
    outside.close();
    ASSERT_TRUE(tree.AddFile(data + "Pages.qvn", true));
    // Only Navigate reaches this hook; direct InlineURL calls and LoadFromString do not, which the
    // count of seen relies on.
    web.OnBeforeNavigate2 = [this](TObject* Sender, const QString& URL, bool& Cancel) {
      seen << URL;
      tree.InlineURL(static_cast<TWebBrowser*>(Sender), URL, Cancel);
    };
  }
  QTemporaryDir tmp;
  QString data;
  const QByteArray png = pngBytes();
  TSarnImageFiles tree;
  TWebBrowser web{nullptr};
  QStringList seen;
};

TEST_F(InlinePage, APageOfTheTreeIsLoadedRewrittenInsteadOfNavigatedTo) {
  // The second link to the same sheet gives way to an empty comment.
  const QString rewritten = "<style>p{color:red}</style><!---->"
                            "<p>Info</p><img src=\"" + dataUrl(png) + "\"><a href=\"next.html\">next</a>";
  // The file address the page would have in the data folder; setting it as the location lets
  // relative links resolve back into the tree.
  const QString location = QUrl::fromLocalFile(data + "pages/info.html").toString();
  // By name, and by the file address a link of another page resolves to.
  for (const QString& url : {QString("pages\\info.html"), location}) {
    // A known document each pass, so a leftover from the previous pass cannot satisfy the checks.
    web.LoadFromString("<p>before</p>");
    bool cancel = false;
    tree.InlineURL(&web, url, cancel);
    EXPECT_TRUE(cancel) << url.toStdString();
    EXPECT_EQ(web.DocumentHTML().toStdString(), rewritten.toStdString());
    EXPECT_EQ(web.LocationURL(), location);
  }
  // The picture shows from its data address; the page's link leads back into the tree.
  EXPECT_FALSE(QImage::fromData(web.LoadResource(dataUrl(png))).isNull());
  // ResolveURL resolves against the location InlineURL set, giving next.html's file address;
  // Navigate passes it through the hook, which inlines it from the tree.
  web.Navigate(web.ResolveURL("next.html"));
  EXPECT_EQ(web.DocumentHTML(), "<p>Next</p>");
  EXPECT_EQ(web.LocationURL(), QUrl::fromLocalFile(data + "pages/next.html").toString());
}

TEST_F(InlinePage, AddressesOutsideTheTreeAreLeftToTheView) {
  const QString outside = QUrl::fromLocalFile(tmp.path() + "/outside.html").toString();
  struct Case {
    QString url;
    QString shown; // what the view shows afterwards
  } cases[] = {
      {outside, "<p>outside</p>"},                    // a file elsewhere: the view opens it itself
      {"../outside.html", "<p>before</p>"},           // no ".." out of the data folder
      {"pages\\missing.html", "<p>before</p>"},       // not in the tree
      {"about:blank", ""},
      {"pages\\in<valid>.html", "<p>before</p>"},     // no name a file may have
  };
  // InlineURL must neither cancel nor touch the document; only the following Navigate shows what
  // the view opens itself, so about:blank empties the document and a refused name keeps the old
  // one.
  for (const Case& c : cases) {
    web.LoadFromString("<p>before</p>");
    bool cancel = false;
    tree.InlineURL(&web, c.url, cancel);
    EXPECT_FALSE(cancel) << c.url.toStdString();
    EXPECT_EQ(web.DocumentHTML(), "<p>before</p>") << c.url.toStdString();
    web.Navigate(c.url);
    EXPECT_EQ(web.DocumentHTML(), c.shown) << c.url.toStdString();
  }
  // Five cases, each navigated once.
  EXPECT_EQ(seen.size(), 5);
}

} // namespace

// The "What's New" pages without a window: page dates on their 45-minute grid and their confirmation, the pages
// found per product and locale, the program's link commands and relative links.
#include "WhatsNewPageFile.h"
#include "foundation/files/SarnImageFiles.h"
#include "online/WhatsNew.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WhatsNew, PageDatesKeepAboutFortyFiveMinutesAndConfirmThemselves) {
  const uint32_t page = WhatsNewPageDate(EncodeDate(2026, 12, 14) + EncodeTime(10, 50, 0, 0));
  EXPECT_EQ(WhatsNewConfirmationText(page, ':'), "2026-12-14 10:30");
  EXPECT_EQ(WhatsNewConfirmationText(page, '.'), "2026-12-14 10.30");
  const struct {
    const char* stored;
    bool confirmed;
  } cases[] = {
      {"2026-12-14 10:30", true}, {"2026-12-14 10:29", false}, {"2027-01-01 00:00", true}, {"", false}, {"junk", false},
      {"14/12/2026 10:30", false}};
  for (const auto& c : cases)
    EXPECT_EQ(WhatsNewConfirmed(c.stored, page, ':'), c.confirmed) << c.stored;
  // The log shows the stored text, the date read from it and the page's, to the millisecond, and the answer.
  const struct {
    const char* stored;
    const char* line;
  } logged[] = {
      {"2026-12-14 10:30",
       "LastWhatsNew: 2026-12-14 10:30 ~ 2026-12-14 10:30:00.000 <= this WhatsNew: 2026-12-14 10:30:00.000 (True)"},
      {"2026-12-14 10:29",
       "LastWhatsNew: 2026-12-14 10:29 ~ 2026-12-14 10:29:00.000 <= this WhatsNew: 2026-12-14 10:30:00.000 (False)"},
      {"junk", "LastWhatsNew: junk ~ 1899-12-30 00:00:00.000 <= this WhatsNew: 2026-12-14 10:30:00.000 (False)"}};
  for (const auto& l : logged)
    EXPECT_EQ(WhatsNewConfirmedLogLine(l.stored, page, ':'), l.line) << l.stored;
  // A stamp whose upper half is empty counts as the first day.
  EXPECT_EQ(WhatsNewDateTime(WhatsNewPageDate(0)), 1.0);
  EXPECT_EQ(DosDateTimeToDateTime(int((46u << 9 | 12u << 5 | 14u) << 16 | (10u << 11 | 50u << 5))),
            EncodeDate(2026, 12, 14) + EncodeTime(10, 50, 0, 0));
  EXPECT_EQ(DosDateTimeToDateTime(0), 0);
}

TEST(WhatsNew, LinksOfTheProgramsOwnSchemeAreCommands) {
  const struct {
    const char* url;
    bool command;
    const char* name;
    const char* value;
  } cases[] = {{"velmora://GotIt/", true, "GotIt", ""},
               {"VELMORA://Language=de-AT\\", true, "Language", "de-AT"},
               {"velmora://Language=a=b", true, "Language", "a=b"},
               {"velmora://=x", true, "=x", ""},
               {"https://example.org/velmora://GotIt", false, "", ""},
               {"about:blank", false, "", ""}};
  for (const auto& c : cases) {
    const auto command = WhatsNewCommand(c.url);
    ASSERT_EQ(command.has_value(), c.command) << c.url;
    if (!command) continue;
    EXPECT_EQ(command->name, c.name) << c.url;
    EXPECT_EQ(command->value, c.value) << c.url;
  }
  for (const char* good : {"de", "deu", "de-AT", "zh-Hant", "en-12345678"})
    EXPECT_TRUE(IsLanguageCode(good)) << good;
  for (const char* bad : {"d", "deut", "de-A", "en-123456789", "../x", "de_AT", ""})
    EXPECT_FALSE(IsLanguageCode(bad)) << bad;
}

// The window and the information panel follow a page's commands through one dispatch.
TEST(WhatsNew, CommandsReachTheirActions) {
  const struct {
    const char* url;
    bool command;
    const char* done;
  } cases[] = {{"velmora://GotIt/", true, "confirm"},    {"velmora://UnGetIt", true, "withdraw"},
               {"velmora://gotit/", true, ""},           {"velmora://Language=de-AT/", true, "language de-AT"},
               {"velmora://Language=../x/", true, ""},   {"velmora://Other", true, ""},
               {"https://example.org/GotIt", false, ""}, {"about:blank", false, ""}};
  for (const auto& c : cases) {
    QString done;
    const TWhatsNewLinkActions actions{[&done](bool withdraw) { done = withdraw ? "withdraw" : "confirm"; },
                                       [&done](const QString& locale) { done = "language " + locale; }};
    EXPECT_EQ(FollowWhatsNewCommand(c.url, actions), c.command) << c.url;
    EXPECT_EQ(done, c.done) << c.url;
  }
}

TEST(WhatsNew, RelativeLinksStayInTheTree) {
  // "/" becomes "\\" throughout; the file tree reads both as the separator.
  const QString last = "/data\\WhatsNew\\Velmora\\en\\page.html";
  const struct {
    const char* url;
    const char* target;
  } cases[] = {{"../other.html", "\\data\\WhatsNew\\Velmora\\other.html"},
               {"about:pic/a.png", "\\data\\WhatsNew\\Velmora\\en\\pic\\a.png"},
               {"/data/WhatsNew/x.html", "\\data\\WhatsNew\\x.html"},
               {"file:///data/WhatsNew/Velmora/other.html", "\\data\\WhatsNew\\Velmora\\other.html"},
               {"../../../../../etc/passwd", ""},
               {"/../x.html", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(WhatsNewLinkTarget(c.url, last), c.target) << c.url;
  // A page at the top of the tree, and links that end in a step up; a name holding two dots stays.
  const struct {
    const char *url, *page, *target;
  } edges[] = {{"../pe:notIt/", "WhatsNew]2024-06 New pictures.html", ""},
               {"..", "page.html", ""},
               {"x/..", "page.html", ""},
               {"x/..", "/data\\page.html", ""},
               {"x..y.html", "page.html", "x..y.html"}};
  for (const auto& e : edges)
    EXPECT_EQ(WhatsNewLinkTarget(e.url, e.page), e.target) << e.url << " on " << e.page;
}

TEST(WhatsNew, APagesNameIsItsFileNameWithoutExtension) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {{"/data\\WhatsNew\\Velmora\\Spring 2026.html", "Spring 2026"},
               {"/data/WhatsNew/v1.2.html", "v1.2"},
               {"index.html", "index"},
               {"/data/WhatsNew/.hidden", ".hidden"},
               {"/data/WhatsNew.d/README", "README"}};
  for (const auto& c : cases)
    EXPECT_EQ(WhatsNewPageName(c.path), c.name) << c.path;
}

TEST(WhatsNew, PagesOfTheFirstProductWithAnyNewestFirst) {
  QTemporaryDir tmp;
  const QString data = tmp.path() + "/data";
  auto page = [&](const QString& name, int day) { WriteWhatsNewPage(data + "/" + name, day, "<html/>"); };
  page("WhatsNew/Velmora/one.html", 1);
  page("WhatsNew/Velmora/three.html", 3);
  page("WhatsNew/Velmora/de-DE/locale.html", 5);
  page("WhatsNew/Lite/lite.html", 2);
  page("WhatsNew/Velmora/notes.txt", 9);
  TSarnImageFiles tree;
  tree.Open(data + "/*.qvn", true, true); // no containers: the loose files of the data folder
  const auto expand = [&](const QString& p) { return QString(p).replace("%basedir%", data); };
  auto names = [](const QList<TWhatsNewPage>& pages) {
    QStringList n;
    for (const TWhatsNewPage& p : pages)
      n << p.path.mid(p.path.lastIndexOf('\\') + 1);
    return n;
  };
  // A product without pages gives way to the next; the locale's own folder comes first.
  EXPECT_EQ(names(FindWhatsNewPages(tree, expand, {"Demo", "Velmora", ""}, "", "")),
            QStringList({"three.html", "one.html"}));
  EXPECT_EQ(names(FindWhatsNewPages(tree, expand, {"Velmora"}, "", "de-DE")), QStringList({"locale.html"}));
  EXPECT_EQ(names(FindWhatsNewPages(tree, expand, {"Lite", "Velmora"}, "", "fr-FR")), QStringList({"lite.html"}));
  EXPECT_EQ(names(FindWhatsNewPages(tree, expand, {"Velmora"}, "*.txt", "")), QStringList({"notes.txt"}));
  EXPECT_TRUE(FindWhatsNewPages(tree, expand, {"Demo"}, "", "").isEmpty());
}

// The command line read into one record, the server address rewrite, and a start asking for the usage text.
#include "MainWindowRun.h"
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, SwitchesBecomeTheRecord) {
  struct Case {
    QStringList params;
    std::function<void(const TCommandLine&)> check;
  } cases[] = {
      {{"-DD", "-D"}, [](const TCommandLine& r) { EXPECT_EQ(r.debugModeAdded, 3); }},
      {{"--noffmpeg"}, [](const TCommandLine& r) { EXPECT_EQ(r.runWithoutFFMpeg, true); }},
      {{"--FFMPEG"}, [](const TCommandLine& r) { EXPECT_EQ(r.runWithoutFFMpeg, false); }},
      {{"--UPDATE=check"}, [](const TCommandLine& r) { EXPECT_EQ(r.OverrideUpdate, OUCheck); }},
      {{"--UPDATE", "install"}, [](const TCommandLine& r) { EXPECT_EQ(r.OverrideUpdate, OUInstall); }},
      {{"--UPDATE=sometimes"}, [](const TCommandLine& r) { EXPECT_EQ(r.OverrideUpdate, OUNull); }},
      {{"-S", "My Pres"},
       [](const TCommandLine& r) {
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\My Pres"));
         EXPECT_TRUE(r.OverrideSequence);
         EXPECT_FALSE(r.StartAutoPlay);
       }},
      {{"-S", "\"Quoted\""},
       [](const TCommandLine& r) {
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\Quoted"));
       }},
      {{"-R", "'MOVIEGROUP\\Full'"},
       [](const TCommandLine& r) {
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\Full"));
         EXPECT_TRUE(r.StartAutoPlay);
       }},
      // "-S=a" is too short to carry its value: the next parameter is the value.
      {{"-S=a", "next"},
       [](const TCommandLine& r) { EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\next")); }},
      {{"-S=a"},
       [](const TCommandLine& r) { EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\")); }},
      {{"-S=ab"},
       [](const TCommandLine& r) { EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\ab")); }},
      {{"-A", "Open", "-F", "Basics"},
       [](const TCommandLine& r) {
         EXPECT_EQ(r.RegistryDefault("Movie"), QStringLiteral("MOVIE\\Open"));
         EXPECT_EQ(r.RegistryDefault("FeatureSet"), QStringLiteral("Basics"));
         EXPECT_EQ(r.OverrideCurrentPage, TCommandLinePage::FeatureSet);
         EXPECT_FALSE(r.RegistryDefault("Presentation"));
       }},
      // Only -P and -U swallow their value; /I after the value of -S is read as an option.
      {{"-P", "/I", "-S", "x", "/I-"},
       [](const TCommandLine& r) {
         EXPECT_EQ(r.basePath, QStringLiteral("/I"));
         EXPECT_EQ(r.baseXMLOnly, false);
       }},
      {{"-E"}, [](const TCommandLine& r) { EXPECT_EQ(r.editDefaultPresentations, true); }},
      {{"-E+"}, [](const TCommandLine& r) { EXPECT_EQ(r.editDefaultPresentations, true); }},
      {{"-Ex"}, [](const TCommandLine& r) { EXPECT_EQ(r.editDefaultPresentations, false); }},
      {{"-W", "-w"}, [](const TCommandLine& r) { EXPECT_FALSE(r.useTheme); }},
      {{"-w", "-W"}, [](const TCommandLine& r) { EXPECT_TRUE(r.useTheme); }},
      {{"--RECORD=Morning"},
       [](const TCommandLine& r) {
         EXPECT_TRUE(r.OverrideSessionRecord && r.OverrideSessionRecordOn);
         EXPECT_EQ(r.OverrideSessionName, QStringLiteral("Morning"));
       }},
      {{"--NORECORD"},
       [](const TCommandLine& r) { EXPECT_TRUE(r.OverrideSessionRecord && !r.OverrideSessionRecordOn); }},
      {{"--PREFLIGHT", "ignored"}, [](const TCommandLine& r) { EXPECT_EQ(r.preflightStatus, pfsAlwaysRun); }},
      {{"--NOPREFLIGHT"}, [](const TCommandLine& r) { EXPECT_EQ(r.preflightStatus, pfsOK); }},
      {{"--PRODUCT=Lite"}, [](const TCommandLine& r) { EXPECT_EQ(r.CurrentProduct, QStringLiteral("Lite")); }},
      {{"--OPTION=A=1", "--OPTION=B=2"},
       [](const TCommandLine& r) { EXPECT_EQ(r.AdditionalOptions, QStringLiteral("\r\nA=1\r\nB=2")); }},
      {{"plain", "-M", "-Z"}, [](const TCommandLine& r) { EXPECT_TRUE(r.registryDefaults.isEmpty() && !r.showUsage); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.join(' ').toStdString());
    c.check(ParseCommandLine(c.params, QString(), QString()));
  }
}

TEST(CommandLine, ServerRewriteAcceptsOnlyHttps) {
  const struct {
    const char *address, *server, *result; // an empty result: refused
  } cases[] = {
      {"https://old.example/api/v1", "new.example", "https://new.example/api/v1"},
      {"https://old.example/api", "https://new.example/dropped/path", "https://new.example/api"},
      {"https://old.example/api", "HTTPS://new.example:8443", "HTTPS://new.example:8443/api"},
      {"api/v1", "new.example", "https://new.example/v1"},
      {"", "new.example", "https://new.example"},
      {"https://old.example/api", "http://new.example", ""},
      {"https://old.example/api", "http:/", ""},
      {"https://old.example/api", "https:/", ""},
      {"https://old.example/api", "https:/new.example", ""},
      {"https://old.example/api", "ftp://new.example", ""},
      {"https://old.example/api", "", ""},
      {"https://old.example/api", "/path", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceServer(c.address, c.server), QString::fromLatin1(c.result)) << c.address << " " << c.server;

  const TCommandLine bad = ParseCommandLine({"--HTTPSERVER=http:/", "--HTTPREQUEST=http://plain.example/x"},
                                            "https://a.example/req", "https://b.example/up");
  EXPECT_EQ(bad.HTTPRequest, QStringLiteral("https://a.example/req"));
  EXPECT_EQ(bad.scsURL, QStringLiteral("https://b.example/up"));
  EXPECT_EQ(bad.refused.size(), 2);
  const TCommandLine good =
      ParseCommandLine({"--HTTPSERVER", "new.example"}, "https://a.example/req", "https://b.example/up");
  EXPECT_EQ(good.HTTPRequest, QStringLiteral("https://new.example/req"));
  EXPECT_EQ(good.scsURL, QStringLiteral("https://new.example/up"));
  EXPECT_TRUE(good.refused.isEmpty());
}

TEST(CommandLine, UsageWithOtherOptionsShowsOneBoxAndStartsNoWindow) {
  MainWindowRun run(kDemoData, {"-H", "-h", "-DD", "--HTTPSERVER=http:/"});
  EXPECT_FALSE(run.Create());
  EXPECT_EQ(run.boxes.filter("Usage: ").size(), 1) << run.boxes.join('\n').toStdString();
  EXPECT_EQ(run.boxes.filter("http:/").size(), 1) << run.boxes.join('\n').toStdString();
  EXPECT_TRUE(run.boxes.filter("Download problem").isEmpty());
  EXPECT_EQ(run.w->debugMode, 2);
  EXPECT_FALSE(run.w->showComplete);
  StartupAborted = false;
}

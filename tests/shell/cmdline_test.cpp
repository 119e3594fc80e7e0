// The command line read into one record (paths as values, what parameter files may not set), the server address
// rewrite, and a start asking for the usage text.
#include "MainWindowRun.h"
#include "online/UpdatesView.h"
#include "shell/CommandLine.h"
#include "shell/StartChoices.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <gtest/gtest.h>

// Each case parses its switches with all of them counted as typed (the count passed is the list's
// size) and empty server addresses, then runs its own checks on the record that comes back.
TEST(CommandLine, SwitchesBecomeTheRecord) {
  // A case pairs a parameter list with a check, so that one loop can run every case and the trace
  // names the list that failed.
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
         // "-S" names a presentation. The default is stored under "MOVIEGROUP\" with the name as
         // given, and it overrides the sequence. Unlike "-R", it does not start playing.
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\My Pres"));
         EXPECT_TRUE(r.OverrideSequence);
         EXPECT_FALSE(r.StartAutoPlay);
       }},
      {{"-S", "\"Quoted\""},
       [](const TCommandLine& r) {
         // Double quotes around a value are stripped before it is stored.
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\Quoted"));
       }},
      {{"-R", "'MOVIEGROUP\\Full'"},
       [](const TCommandLine& r) {
         // Single quotes are stripped too, and a value that already begins with "MOVIEGROUP\" is
         // not given the prefix a second time.
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\Full"));
         // "-R" is the form of the presentation switch that starts playing on its own.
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
         // "-A" stores a movie under "MOVIE\". "-F" stores the feature set's name bare and asks
         // for the feature set page.
         EXPECT_EQ(r.RegistryDefault("Movie"), QStringLiteral("MOVIE\\Open"));
         EXPECT_EQ(r.RegistryDefault("FeatureSet"), QStringLiteral("Basics"));
         EXPECT_EQ(r.OverrideCurrentPage, TCommandLinePage::FeatureSet);
         // No "-S" or "-R" was given, so there is no presentation default at all, not even an
         // empty one.
         EXPECT_FALSE(r.RegistryDefault("Presentation"));
       }},
      // A value is its option's own: /I after -P is the data folder; the short /I- after the value of -S is an option.
      {{"-P", "/I", "-S", "x", "/I-"},
       [](const TCommandLine& r) {
         // "/I" directly after "-P" is the data folder, not the flag. The trailing "/I-" after "x"
         // is read as the short option turned off, so baseXMLOnly ends false.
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
         // The "=" form of "--RECORD" turns the override on, switches recording on and names the
         // session in one parameter.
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
    // The joined parameters label any failure, so a failing case can be told from the others.
    SCOPED_TRACE(c.params.join(' ').toStdString());
    c.check(ParseCommandLine(c.params, int(c.params.size()), QString(), QString()));
  }
}

// Absolute paths as values and as stray words: a value is read once, as its option's, and a path is never an option.
// The first-run check reads the command line again after a download: what the first reading asked for and the
// second leaves unset stays, and the product named on the command line wins over the program file's.
TEST(CommandLine, ASecondReadingKeepsWhatTheFirstAskedFor) {
  // The choices start with a product taken from the program file, so that the command line can be
  // seen to win over it.
  TStartChoices choices;
  choices.CurrentProduct = "FromProgramFile";
  choices.CurrentProductSource = psEXE;
  // The first reading asks for no FFmpeg, autoplay of "Mine", product "Lite" and the feature set
  // page. The count 6 marks all six parameters as typed.
  choices.ApplyCommandLine(ParseCommandLine({"--noffmpeg", "-R", "Mine", "--PRODUCT=Lite", "-F", "Set"}, 6, {}, {}));
  // The second reading has no parameters. What the first reading asked for must survive it.
  choices.ApplyCommandLine(ParseCommandLine({}, 0, {}, {}));
  EXPECT_TRUE(choices.runWithoutFFMpeg);
  EXPECT_TRUE(choices.StartAutoPlay);
  EXPECT_EQ(choices.CurrentProduct, QStringLiteral("Lite"));
  // The product's source moves to the command line along with its value.
  EXPECT_EQ(choices.CurrentProductSource, psCmdline);
  // The page asked for belongs to one reading only.
  EXPECT_EQ(choices.OverrideCurrentPage, riNone);
}

TEST(CommandLine, PathsAreNeverReadAsOptions) {
  struct Case {
    QStringList params;
    std::function<void(const TCommandLine&)> check;
  } cases[] = {
      {{"--REPORTFOLDER", "/home/me/Reports"},
       [](const TCommandLine& r) { EXPECT_EQ(r.OverrideSessionReportFolder, QStringLiteral("/home/me/Reports")); }},
      {{"--RECORD", "/data/Smith"},
       [](const TCommandLine& r) {
         // The separate value of "--RECORD" is taken whole, even when it starts with "/". So
         // "/data/Smith" is never read as the short "/D" debug switch.
         EXPECT_EQ(r.OverrideSessionName, QStringLiteral("/data/Smith"));
         EXPECT_EQ(r.debugModeAdded, 0);
       }},
      {{"-S", "/run/x"},
       [](const TCommandLine& r) {
         // The path is kept verbatim after the prefix, and "/run/x" is not read as "/R".
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\/run/x"));
         EXPECT_FALSE(r.StartAutoPlay);
       }},
      {{"-A", "/home/clip", "-F", "/data/set", "-U", "/home/u.mvs", "--PRODUCT", "/opt/p"},
       [](const TCommandLine& r) {
         // All four value-taking options take their absolute paths whole. "-F" still chooses the
         // page even though its value is a path.
         EXPECT_EQ(r.RegistryDefault("Movie"), QStringLiteral("MOVIE\\/home/clip"));
         EXPECT_EQ(r.RegistryDefault("FeatureSet"), QStringLiteral("/data/set"));
         EXPECT_EQ(r.userFilename, QStringLiteral("/home/u.mvs"));
         EXPECT_EQ(r.CurrentProduct, QStringLiteral("/opt/p"));
         EXPECT_EQ(r.OverrideCurrentPage, TCommandLinePage::FeatureSet);
       }},
      {{"--PREFLIGHT", "/home/x"}, [](const TCommandLine& r) { EXPECT_EQ(r.preflightStatus, pfsAlwaysRun); }},
      // A flag uses no value: the path after it stays a stray word.
      {{"-I", "/home/me", "-D", "/data/x", "--RESETUPDATE", "/run/y"},
       [](const TCommandLine& r) {
         // "-I" and "-D" are flags. So "-D" counts once and "/data/x" adds nothing, and "/run/y"
         // after "--RESETUPDATE" does not act as "/R".
         EXPECT_EQ(r.baseXMLOnly, true);
         EXPECT_EQ(r.debugModeAdded, 1);
         EXPECT_FALSE(r.StartAutoPlay);
       }},
      {{"/home/me", "/data", "/Sx", "/DD", "//h"},
       [](const TCommandLine& r) {
         // None of these is a short option. "/Sx" and "/DD" are more than one letter with no "=",
         // "+" or "-", "//h" does not ask for usage, and plain paths are ignored.
         EXPECT_FALSE(r.showUsage);
         EXPECT_EQ(r.debugModeAdded, 0);
         EXPECT_TRUE(r.registryDefaults.isEmpty());
       }},
      // The short form is an option: one letter, alone or with "=", "+" or "-".
      {{"/h"}, [](const TCommandLine& r) { EXPECT_TRUE(r.showUsage); }},
      {{"/?"}, [](const TCommandLine& r) { EXPECT_TRUE(r.showUsage); }},
      {{"/D", "/E-", "/S=name"},
       [](const TCommandLine& r) {
         // "/D" adds one debug level, "/E-" turns editing off, and "/S=name" takes its value after
         // the "=".
         EXPECT_EQ(r.debugModeAdded, 1);
         EXPECT_EQ(r.editDefaultPresentations, false);
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\name"));
       }},
      {{"/R", "/data/Intro"},
       [](const TCommandLine& r) {
         // "/R" takes the next parameter as its value, even a path, and that path is not counted
         // as "/D".
         EXPECT_TRUE(r.StartAutoPlay);
         EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\/data/Intro"));
         EXPECT_EQ(r.debugModeAdded, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.join(' ').toStdString());
    c.check(ParseCommandLine(c.params, int(c.params.size()), QString(), QString()));
  }
}

// Where updates come from (servers, update mode, the options that hold the mode) is typed, never read from a
// parameter file; what else a parameter file gives still holds.
TEST(CommandLine, AParameterFileCannotChooseWhereUpdatesComeFrom) {
  // The first three parameters are typed. Passing 3 as the typed count marks every later one as
  // coming from a parameter file.
  const QStringList typed{"--UPDATE=check", "-S", "Intro"};
  const QStringList fromFiles{"--UPDATE=INSTALL",
                              "--HTTPSERVER=evil.example",
                              "--HTTPREQUEST",
                              "https://evil.example/x",
                              "--OPTION=CheckUpdates=True",
                              "--option=installupdates=Close",
                              "--noupdate",
                              "--OPTION=FlipMoviesHorizontally=True",
                              "--OPTION=Language=de\nInstallUpdates=True",
                              "--OPTION",
                              "CheckUpdates\r\n/S",
                              "--RECORD=Morning",
                              "-D"};
  const TCommandLine r =
      ParseCommandLine(typed + fromFiles, int(typed.size()), "https://a.example/req", "https://b.example/up");
  // The typed "--UPDATE=check" holds, while the file's "--UPDATE=INSTALL" is refused.
  EXPECT_EQ(r.OverrideUpdate, OUCheck);
  // Both addresses keep their starting values, because the server and request switches came from a
  // file.
  EXPECT_EQ(r.HTTPRequest, QStringLiteral("https://a.example/req"));
  EXPECT_EQ(r.scsURL, QStringLiteral("https://b.example/up"));
  // File refusals are recorded as given, with an option and its separate value joined by a space.
  // Lower-case names are caught too, as are line breaks that carry an update option inside another
  // "--OPTION".
  EXPECT_EQ(r.refusedFromFiles,
            QStringList({"--UPDATE=INSTALL", "--HTTPSERVER=evil.example", "--HTTPREQUEST https://evil.example/x",
                         "--OPTION=CheckUpdates=True", "--option=installupdates=Close", "--noupdate",
                         "--OPTION=Language=de\nInstallUpdates=True", "--OPTION CheckUpdates\r\n/S"}));
  // This second list stays empty here; typed values that fail go to it instead, as the https test
  // below shows.
  EXPECT_TRUE(r.refused.isEmpty());
  // Only the option unrelated to updates passes, prefixed by CR LF as each added option is.
  EXPECT_EQ(r.AdditionalOptions, QStringLiteral("\r\nFlipMoviesHorizontally=True"));
  EXPECT_EQ(r.OverrideSessionName, QStringLiteral("Morning"));
  // "-D" and "--RECORD" from the file still hold.
  EXPECT_EQ(r.debugModeAdded, 1);
  EXPECT_EQ(r.RegistryDefault("Presentation"), QStringLiteral("MOVIEGROUP\\Intro"));

  // A typed option whose value would come from a parameter file is refused too; typed whole, it holds.
  const QStringList split{"--HTTPSERVER", "new.example"};
  // With a count of 1 only "--HTTPSERVER" is typed. Its value would come from a file, so the pair
  // is refused and the request keeps its server.
  const TCommandLine half = ParseCommandLine(split, 1, "https://a.example/req", QString());
  EXPECT_EQ(half.refusedFromFiles, QStringList({"--HTTPSERVER new.example"}));
  EXPECT_EQ(half.HTTPRequest, QStringLiteral("https://a.example/req"));
  // Typed whole, the server replaces the host of the request address, and the path "/req" is kept.
  const TCommandLine whole = ParseCommandLine(split, 2, "https://a.example/req", QString());
  EXPECT_TRUE(whole.refusedFromFiles.isEmpty());
  EXPECT_EQ(whole.HTTPRequest, QStringLiteral("https://new.example/req"));
  // Given with "=", it uses no parameter of a file that follows.
  const TCommandLine given = ParseCommandLine({"--HTTPSERVER=new.example", "stray"}, 1, "https://a.example/req", "");
  // In the "=" form the value lies inside the one typed parameter, so "stray" is not consumed and
  // nothing is refused.
  EXPECT_TRUE(given.refusedFromFiles.isEmpty());
  EXPECT_EQ(given.HTTPRequest, QStringLiteral("https://new.example/req"));
}

// The parameter file on the desktop that points updates at another server: the start says so and keeps the
// installation's update settings, while the file's other switches still hold.
TEST(CommandLine, ADesktopParameterFileThatNamesAServerIsRefused) {
  MainWindowRun run;
  // The desktop file holds two update switches and one harmless option on separate lines.
  QFile file(run.home.path("home/Desktop/Velmora.rtp"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("--UPDATE=INSTALL --HTTPSERVER=evil.example\n--OPTION=FlipMoviesHorizontally=True\n");
  file.close();
  InitParams(true);
  // The request address is read before the window is created, so that it can be compared
  // afterwards.
  const QString request = run.w->Updates().HTTPRequest;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  // Exactly one box names the server, and it lists the refused switches joined by CR LF.
  ASSERT_EQ(run.boxes.filter("evil.example").size(), 1) << run.boxes.join('\n').toStdString();
  EXPECT_TRUE(run.boxes.filter("evil.example")[0].contains("--UPDATE=INSTALL\r\n--HTTPSERVER=evil.example"));
  EXPECT_EQ(run.w->Updates().HTTPRequest, request);
  EXPECT_EQ(run.w->Choices().OverrideUpdate, OUNull);
  EXPECT_FALSE(run.w->odMain->GetBooleanValue(QStringLiteral("CheckUpdates")));
  // The refused switches do not lock the update options the way a typed update switch does.
  EXPECT_TRUE(run.w->odMain->GetBooleanValue(QStringLiteral("UpdateOptionsEnabled"))) << "a command line locks them";
  // The file's harmless option still reaches the options.
  EXPECT_TRUE(run.w->odMain->GetBooleanValue(QStringLiteral("FlipMoviesHorizontally")));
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

  // The server is not https and the request is plain http. Both are refused, so both addresses
  // keep their starting values and two entries go to the typed refusal list.
  const TCommandLine bad = ParseCommandLine({"--HTTPSERVER=http:/", "--HTTPREQUEST=http://plain.example/x"}, 2,
                                            "https://a.example/req", "https://b.example/up");
  EXPECT_EQ(bad.HTTPRequest, QStringLiteral("https://a.example/req"));
  EXPECT_EQ(bad.scsURL, QStringLiteral("https://b.example/up"));
  EXPECT_EQ(bad.refused.size(), 2);
  // A separate, typed, bare host rewrites both the request and the update address, each keeping
  // its own path.
  const TCommandLine good =
      ParseCommandLine({"--HTTPSERVER", "new.example"}, 2, "https://a.example/req", "https://b.example/up");
  EXPECT_EQ(good.HTTPRequest, QStringLiteral("https://new.example/req"));
  EXPECT_EQ(good.scsURL, QStringLiteral("https://new.example/up"));
  EXPECT_TRUE(good.refused.isEmpty());
}

// Usage is asked for twice, together with debug switches and a server that will be refused.
TEST(CommandLine, UsageWithOtherOptionsShowsOneBoxAndStartsNoWindow) {
  MainWindowRun run(kDemoData, {"-H", "-h", "-DD", "--HTTPSERVER=http:/"});
  // The usage text ends the start, so no window is created.
  EXPECT_FALSE(run.Create());
  // "-H" and "-h" together still show only one usage box.
  EXPECT_EQ(run.boxes.filter("Usage: ").size(), 1) << run.boxes.join('\n').toStdString();
  // The refused server is still reported, in a box of its own.
  EXPECT_EQ(run.boxes.filter("http:/").size(), 1) << run.boxes.join('\n').toStdString();
  EXPECT_TRUE(run.boxes.filter("Download problem").isEmpty());
  // The debug switches were applied before the start ended: "-DD" gives level 2.
  EXPECT_EQ(run.w->debugMode, 2);
  EXPECT_FALSE(run.w->showComplete);
  // The aborted start leaves this set. Clearing it keeps later tests in the same process
  // unaffected.
  StartupAborted = false;
}

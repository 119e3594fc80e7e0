// The main program's command line read without a window: the parameters become one record of what they
// ask for, which the main window then applies.
#pragma once

#include <QList>
#include <cstdint>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

enum TOverrideUpdate : uint8_t { OUNull, OUNone, OUCheck, OUDownload, OUInstall, OUSpecial };
enum TPreflightStatus : uint8_t { pfsUnset, pfsFailed, pfsOK, pfsAlwaysRun };

// The page a command line asks to open with the item it names.
enum class TCommandLinePage : uint8_t { None, Movies, FeatureSet };

struct TCommandLine {
  // Reset by every reading.
  bool useTheme = false;
  TOverrideUpdate OverrideUpdate = OUNull;
  bool OverrideSessionRecord = false, OverrideSessionRecordOn = false;
  QString OverrideSessionName, OverrideSessionReportFolder;
  TCommandLinePage OverrideCurrentPage = TCommandLinePage::None;
  bool OverrideSequence = false;
  QString AdditionalOptions; // one "name=value" per line, CR LF between them

  // Set only when an option gives them.
  std::optional<bool> baseXMLOnly, specialOptions, editDefaultPresentations, runWithoutFFMpeg, allowRestart;
  bool StartAutoPlay = false, resetUpdated = false;
  int debugModeAdded = 0;
  std::optional<QString> basePath, userFilename, CurrentProduct;
  std::optional<TPreflightStatus> preflightStatus;
  // The update client's request address and the usage collector's upload address, as given to the reading
  // and changed by it.
  QString HTTPRequest, scsURL;

  // Registry defaults the options name ("Movie", "Presentation", "FeatureSet"), in the order given.
  QList<QPair<QString, QString>> registryDefaults;
  bool showUsage = false;
  // Addresses refused, each as one line naming the option and its value.
  QStringList refused;
  // Settings of where the program's code comes from that a parameter file gave, refused as given.
  QStringList refusedFromFiles;

  // The value the command line gave a registry value, if any (the last one given).
  std::optional<QString> RegistryDefault(const QString& name) const;
};

// True when the option has no second character or its second character is "+", "Y" or "y".
bool IsFlagOn(const QString& option);

// Reads params (the parameters after the program's path), of which the first typedCount were typed on the command
// line and the others come from parameter files. The addresses start as given. A value an option takes from the
// next parameter is that parameter's only reading; "/" starts an option only in its short form ("/S", "/I-"), so
// a path is never read as one. The update mode and servers are taken from typed parameters only.
TCommandLine ParseCommandLine(const QStringList& params, int typedCount, const QString& httpRequest,
                              const QString& scsURL);

// The address with its scheme and host replaced by the server's (an https address or a bare host); the
// address's path stays. Empty when the server is refused: any scheme but https, or no host.
QString ReplaceServer(const QString& address, const QString& server);

// The usage text of the command line.
QString CommandLineUsage(const QString& programFile, const QString& dataFolder, const QString& userFile);

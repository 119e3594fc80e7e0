#include "shell/CommandLine.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {

// A value between double or single quotes loses the first and the last character.
QString Unquoted(const QString& value) {
  auto quote = [](QChar c) { return c == '"' || c == '\''; };
  if (value.isEmpty() || !quote(value.front()) || !quote(value.back())) return value;
  return value.size() < 2 ? QString() : value.mid(1, value.size() - 2);
}

// The list element a name stands for, unless it holds a backslash (then it is the full item name).
QString ItemName(const QString& list, const QString& name) {
  return name.contains('\\') ? name : list + QStringLiteral("\\") + name;
}

// A host as an https address accepts it: a name or number, maybe with a port, and nothing else.
bool IsHost(const QString& host) {
  if (host.isEmpty()) return false;
  const QUrl url(QStringLiteral("https://") + host, QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty() && url.path().isEmpty() && url.userInfo().isEmpty();
}

// The parts of an https address split at "/": scheme, the empty part, host, path parts. Empty when the text
// is no https address with a host.
QStringList HttpsParts(const QString& address) {
  QStringList parts = address.split('/');
  if (parts.size() < 3 || parts[0].compare(QStringLiteral("https:"), Qt::CaseInsensitive) != 0 || !parts[1].isEmpty() ||
      !IsHost(parts[2]))
    return {};
  return parts;
}

// Settings that choose where the program's code comes from: the update and statistics servers, the update mode
// and the options that hold it. Only the typed command line (or the installation's settings) gives them.
bool ChoosesCodeOrigin(const QString& name, const QString& value) {
  static const QStringList kNames = {QStringLiteral("UPDATE"), QStringLiteral("HTTPREQUEST"),
                                     QStringLiteral("HTTPSERVER")};
  static const QStringList kOptions = {QStringLiteral("CheckUpdates"), QStringLiteral("DownloadUpdates"),
                                       QStringLiteral("InstallUpdates"), QStringLiteral("UpdateOptionsEnabled")};
  if (kNames.contains(name)) return true;
  if (name != QStringLiteral("OPTION")) return false;
  // The start reads every line of the additional options as an option of its own, so every line of the value counts.
  static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = value.split(kLineBreak);
  return std::any_of(lines.begin(), lines.end(), [](const QString& line) {
    return kOptions.contains(line.section('=', 0, 0).trimmed(), Qt::CaseInsensitive);
  });
}

// The "--" options that use a value; one not given after "=" is the next parameter, which it consumes.
bool UsesValue(const QString& name) {
  static const QStringList kNames = {QStringLiteral("RECORD"),     QStringLiteral("REPORTFOLDER"),
                                     QStringLiteral("PRODUCT"),    QStringLiteral("PREFLIGHT"),
                                     QStringLiteral("UPDATE"),     QStringLiteral("HTTPREQUEST"),
                                     QStringLiteral("HTTPSERVER"), QStringLiteral("OPTION")};
  return kNames.contains(name);
}

// Where a "--" option and the parameter after it were given.
struct TGiven {
  QString Option, Next; // Next: empty when the option is the last parameter or the next one is an option
  bool OptionTyped, NextTyped;
};

// Applies a "--" option whose value is Value (the next parameter, when it has one); true when it uses that value.
bool ApplyDoubleDash(TCommandLine& r, const QString& option, QString value, const TGiven& given) {
  // The option text begins with the second "-".
  QString name = option;
  const int eq = option.indexOf('=', 1);
  if (eq >= 1) {
    value = option.mid(eq + 1);
    name = option.left(eq);
  }
  name = name.toUpper();
  value = Unquoted(value);
  const bool negated = name.mid(1, 2) == QStringLiteral("NO");
  name = name.mid(negated ? 3 : 1);
  const bool usesNext = eq < 1 && !given.Next.isEmpty() && UsesValue(name);
  if (!(given.OptionTyped && (!usesNext || given.NextTyped)) && ChoosesCodeOrigin(name, value)) {
    r.refusedFromFiles << (usesNext ? given.Option + ' ' + given.Next : given.Option);
    return usesNext;
  }
  if (name == QStringLiteral("FFMPEG")) {
    r.runWithoutFFMpeg = negated;
  } else if (name == QStringLiteral("ALLOWRESTART")) {
    r.allowRestart = !negated;
  } else if (name == QStringLiteral("RECORD")) {
    r.OverrideSessionRecord = true;
    r.OverrideSessionRecordOn = !negated;
    r.OverrideSessionName = value;
  } else if (name == QStringLiteral("REPORTFOLDER")) {
    r.OverrideSessionReportFolder = value;
  } else if (name == QStringLiteral("RESETUPDATE")) {
    r.resetUpdated = true;
  } else if (name == QStringLiteral("PRODUCT")) {
    r.CurrentProduct = value;
  } else if (name == QStringLiteral("PREFLIGHT")) {
    r.preflightStatus = negated ? pfsOK : pfsAlwaysRun;
  } else if (name == QStringLiteral("UPDATE")) {
    const QString mode = value.toUpper();
    if (mode == QStringLiteral("NONE"))
      r.OverrideUpdate = OUNone;
    else if (mode == QStringLiteral("CHECK"))
      r.OverrideUpdate = OUCheck;
    else if (mode == QStringLiteral("DOWNLOAD"))
      r.OverrideUpdate = OUDownload;
    else if (mode == QStringLiteral("INSTALL"))
      r.OverrideUpdate = OUInstall;
  } else if (name == QStringLiteral("HTTPREQUEST")) {
    if (HttpsParts(value).isEmpty())
      r.refused << QStringLiteral("--HTTPREQUEST=") + value;
    else
      r.HTTPRequest = value;
  } else if (name == QStringLiteral("HTTPSERVER")) {
    const QString request = ReplaceServer(r.HTTPRequest, value);
    if (request.isEmpty()) {
      r.refused << QStringLiteral("--HTTPSERVER=") + value;
    } else {
      r.HTTPRequest = request;
      r.scsURL = ReplaceServer(r.scsURL, value);
    }
  } else if (name == QStringLiteral("OPTION")) {
    r.AdditionalOptions += QStringLiteral("\r\n") + value;
  }
  return usesNext;
}

// A "/" starts an option only in the short form of one letter, alone or followed by "=", "+" or "-" ("/S", "/?",
// "/I-"): anything longer is a path, even where no option takes it.
bool IsSlashOption(const QString& param) {
  if (param.size() < 2 || param[0] != '/' || param[1] == '/') return false;
  return param.size() == 2 || param[2] == '=' || param[2] == '+' || param[2] == '-';
}

} // namespace

std::optional<QString> TCommandLine::RegistryDefault(const QString& name) const {
  for (auto it = registryDefaults.crbegin(); it != registryDefaults.crend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

bool IsFlagOn(const QString& option) {
  if (option.size() < 2) return true;
  const QChar c = option[1];
  return c == '+' || c == 'Y' || c == 'y';
}

QString ReplaceServer(const QString& address, const QString& server) {
  const QStringList given = server.split('/');
  // A first part that ends with ":" names a scheme: only "https://" and a host is accepted.
  const QStringList parts = HttpsParts(given[0].endsWith(':') ? server : QStringLiteral("https://") + server);
  if (parts.isEmpty()) return QString();
  const QStringList current = address.split('/');
  const bool hasScheme =
      current[0].startsWith(QStringLiteral("http"), Qt::CaseInsensitive) && current.size() > 1 && current[1].isEmpty();
  return (parts.mid(0, 3) + current.mid(hasScheme ? 3 : 1)).join('/');
}

TCommandLine ParseCommandLine(const QStringList& params, int typedCount, const QString& httpRequest,
                              const QString& scsURL) {
  TCommandLine r;
  r.HTTPRequest = httpRequest;
  r.scsURL = scsURL;
  for (int i = 0; i < params.size(); ++i) {
    const QString& param = params[i];
    if (!param.startsWith('-') && !IsSlashOption(param)) continue;
    const QString option = param.mid(1);
    QString value;
    bool fromNext = false;
    if (option.size() > 3 && option[1] == '=') {
      value = option.mid(2);
    } else if (i + 1 < params.size() && !params[i + 1].startsWith('-')) {
      value = params[i + 1];
      fromNext = true;
    }
    value = Unquoted(value);
    if (option.isEmpty()) continue;
    const QChar first = option[0];
    const char16_t letter = first.toUpper().unicode();
    // A value the option uses is its own: the next parameter that gave it is not read again.
    bool usesNext = fromNext && QStringView(u"ASRFPU").contains(QChar(letter));
    switch (letter) {
    case 'H':
    case '?':
      r.showUsage = true;
      break;
    case 'A':
      r.registryDefaults.append({QStringLiteral("Movie"), ItemName(QStringLiteral("MOVIE"), value)});
      r.OverrideCurrentPage = TCommandLinePage::Movies;
      break;
    case 'R':
      r.StartAutoPlay = true;
      [[fallthrough]];
    case 'S':
      r.registryDefaults.append({QStringLiteral("Presentation"), ItemName(QStringLiteral("MOVIEGROUP"), value)});
      r.OverrideSequence = true;
      break;
    case 'F':
      r.registryDefaults.append({QStringLiteral("FeatureSet"), value});
      r.OverrideCurrentPage = TCommandLinePage::FeatureSet;
      break;
    case 'P':
      r.basePath = value;
      break;
    case 'U':
      r.userFilename = value;
      break;
    case 'I':
      r.baseXMLOnly = IsFlagOn(option);
      break;
    case 'O':
      r.specialOptions = IsFlagOn(option);
      break;
    case 'E':
      r.editDefaultPresentations = IsFlagOn(option);
      break;
    case 'D':
      r.debugModeAdded += int(option.size());
      break;
    case 'W':
      r.useTheme = first == 'W';
      break;
    case '-':
      usesNext = ApplyDoubleDash(r, option, value,
                                 {param, fromNext ? params[i + 1] : QString(), i < typedCount, i + 1 < typedCount});
      break;
    default:
      break;
    }
    if (usesNext) ++i;
  }
  return r;
}

QString CommandLineUsage(const QString& programFile, const QString& dataFolder, const QString& userFile) {
  const char* const lines[][2] = {
      {"-H", "show help"},
      {"-P path", "set data root path (default: %1)"},
      {"-I", "Load main .mvi file only"},
      {"-U file", "File for user Presentations/Images (default: %2)"},
      {"-S name", "Select this Presentation (default: last used Presentation)"},
      {"-R name", "Auroplay (run) this Presentation (default: last used Presentation)"},
      {"-A name", "Select this animation (default: last used animation)"},
      {"-F name", "Select this feature set (default: last used feature set)"},
      {"--PRODUCT=name", "Include Featuresets tagged with name (default Velmora)"},
      {"-W", "Use/don't use Theme visual style (-W = use it; -w = don't)"},
      {"-O", "Make special options available"},
      {"-E", "Allow editing of Presentations"},
      {"-M", "Log MVI files before loading"},
      {"--RECORD=title", "Turn on recording with title as the session name"},
      {"--REPORTFOLDER=folder", "Set default location for saving session reports"},
      {"--UPDATE=mode", "Update mode: none, check, download, install"},
      {"--RESETUPDATE", "Reset the isUpdate attribute in UserXML"},
      {"--PREFLIGHT", "Do preflight check"},
      {"--OPTION=option", "Override an option"},
      {"--Allow2", "Allow another Velmora to run alongside one already running"},
  };
  QString text = QStringLiteral("Usage: ") + programFile + QStringLiteral(" <options>");
  for (const auto& line : lines) {
    const QString description = QString::fromLatin1(line[1]);
    text += QStringLiteral("\r\n\t") + QString::fromLatin1(line[0]) + QStringLiteral("\t") +
            (description.contains(QStringLiteral("%1"))   ? description.arg(dataFolder)
             : description.contains(QStringLiteral("%2")) ? QString(description).replace(QStringLiteral("%2"), userFile)
                                                          : description);
  }
  return text + QStringLiteral("\r\n\r\n\t\tflag options may have +/- suffix to control 'on'/'off' status");
}

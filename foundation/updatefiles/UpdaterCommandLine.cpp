/*
 * Converts a TUpdaterCommand to the updater's argument list and back. UpdaterArguments writes each
 * option and its value as separate arguments. ParseUpdaterArguments reads options by their second
 * character and takes the next argument as the value whatever it begins with, so a value starting
 * with '-' still reads back as a value.
 */
#include "foundation/updatefiles/UpdaterCommandLine.h"

QStringList UpdaterArguments(const TUpdaterCommand& c) {
  QStringList args;
  const auto add = [&args](const char* option, const QString& value) {
    if (!value.isEmpty()) args << QString::fromLatin1(option) << value;
  };
  add("-w", c.waitProgram);
  add("-x", c.executeAfter);
  for (const QString& p : c.executeParams)
    add("-p", p);
  // The flag is written only when there is a program to start, so asLoggedOnUser set without
  // executeAfter reads back as false.
  if (!c.executeAfter.isEmpty()) args << (c.asLoggedOnUser ? QStringLiteral("-L") : QStringLiteral("-l"));
  add("-d", c.defaultDestination);
  add("-a", c.dataFolder);
  add("-n", c.appName);
  add("-v", c.installingVersion);
  add("-o", c.forUser);
  for (const QString& u : c.updatesToDo)
    add("-u", u);
  // verbose is a count: level 2 becomes --verbose written twice.
  for (int i = 0; i < c.verbose; ++i)
    args << QStringLiteral("--verbose");
  return args;
}

TUpdaterCommand ParseUpdaterArguments(const QStringList& arguments) {
  TUpdaterCommand c;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // Bare words and a lone '-' are skipped without consuming the next argument.
    if (!a.startsWith(u'-') || a.size() < 2) continue;
    if (a == QStringLiteral("--verbose")) {
      ++c.verbose;
      continue;
    }
    const QChar key = a[1];
    // -L and -l take no value, and the last one given wins.
    if (key == u'L' || key == u'l') {
      c.asLoggedOnUser = key == u'L';
      continue;
    }
    // An option that needs a value but comes last is dropped, and reading ends there.
    if (i + 1 >= arguments.size()) break;
    const QString& value = arguments[++i];
    // Lowercasing makes -A and -a the same option. For example, "-U f.upd" appends f.upd to
    // updatesToDo, keeping the order of repeats.
    switch (key.toLower().unicode()) {
    case 'a':
      c.dataFolder = value;
      break;
    case 'd':
      c.defaultDestination = value;
      break;
    case 'n':
      c.appName = value;
      break;
    case 'o':
      c.forUser = value;
      break;
    case 'p':
      c.executeParams << value;
      break;
    case 'u':
      c.updatesToDo << value;
      break;
    case 'v':
      c.installingVersion = value;
      break;
    case 'w':
      c.waitProgram = value;
      break;
    case 'x':
      c.executeAfter = value;
      break;
    default:
      break; // -r and unknown options: the value goes with them
    }
  }
  return c;
}

/*
 * Replaces the four folder macros in a destination or command with the canonical path of the
 * program or data folder, and refuses the text when a folder it names cannot be resolved. Both
 * public functions share one expansion. They differ only in whether each substituted path must
 * also be text a shell reads literally.
 */
#include "foundation/updatefiles/UpdateMacros.h"

#include "foundation/updatefiles/UpdatePaths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString Expanded(const QString& text, const QString& programFolder, const QString& dataFolder, bool command) {
  static const QRegularExpression macro(QStringLiteral("%(exepath|exedir|basepath|basedir)%"),
                                        QRegularExpression::CaseInsensitiveOption);
  // Text the shell gives no meaning to.
  static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N} ./:+,=@_-]*$"));
  QString result;
  qsizetype at = 0;
  for (QRegularExpressionMatchIterator it = macro.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // exepath and exedir begin with 'e' and take the program folder; basepath and basedir take the
    // data folder.
    const bool program = m.captured(1).startsWith(u'e', Qt::CaseInsensitive);
    const QString folder = program ? programFolder : dataFolder;
    // canonicalFilePath resolves links and is empty for a path that does not exist, so a missing
    // folder and an unset one are refused alike. Only folders a macro actually names are checked,
    // so text without macros passes unchanged even when both folders are empty.
    const QString real = folder.isEmpty() ? QString() : QFileInfo(UpdatePathToNative(folder)).canonicalFilePath();
    if (real.isEmpty())
      throw EUpdatePath(QStringLiteral("Update path refused (%1 names no folder here): %2").arg(m.captured(), text));
    if (command && !plain.match(real).hasMatch())
      throw EUpdatePath(
          QStringLiteral("Update command refused (%1 is named in a way a command cannot hold): %2").arg(real, text));
    // Copies the text between the previous match and this one, then the path. For example,
    // "%EXEDIR%/bin" with an existing program folder /opt/p gives "/opt/p/bin".
    result += text.mid(at, m.capturedStart() - at) + real;
    at = m.capturedEnd();
  }
  return result + text.mid(at);
}

} // namespace

QString ExpandUpdateMacros(const QString& text, const QString& programFolder, const QString& dataFolder) {
  return Expanded(text, programFolder, dataFolder, false);
}

QString ExpandUpdateCommand(const QString& text, const QString& programFolder, const QString& dataFolder) {
  return Expanded(text, programFolder, dataFolder, true);
}

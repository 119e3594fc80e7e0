/*
 * Each call uses the application's clipboard, and does nothing or returns empty text when there is
 * no clipboard.
 */
#include "platform/sys/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void ClipboardClear() {
  if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
}

void ClipboardSetText(const QString& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
}

QString ClipboardText() {
  QClipboard* c = QGuiApplication::clipboard();
  return c ? c->text() : QString();
}

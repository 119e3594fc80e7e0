// The search box's history as one option text: entries joined by ";", a ";" inside an entry written twice.
#pragma once

#include <QString>
#include <QStringList>

// The most entries kept; older ones are dropped from the end.
constexpr int kSearchHistoryLimit = 25;

// The first kSearchHistoryLimit entries as one text; empty entries are left out.
QString EncodeSearchHistory(const QStringList& entries);
// The entries of a text written by EncodeSearchHistory, at most kSearchHistoryLimit of them.
QStringList DecodeSearchHistory(const QString& text);

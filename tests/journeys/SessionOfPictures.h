// A user file holding one session of many camera pictures, recorded today: its report takes a while to make.
#pragma once

#include "content/SessionLogTrim.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/DateUtils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <vector>

// A camera's picture: waves under a sensor's grain, 12 megapixels at quality 92; false when it cannot be written.
inline bool WriteCameraPicture(const QString& File, int Seed) {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QRandomGenerator random(Seed);
  std::vector<int> across(image.width()), down(image.height());
  for (int x = 0; x < image.width(); ++x)
    across[x] = int(50 * std::sin((x + Seed * 300) / 110.0));
  for (int y = 0; y < image.height(); ++y)
    down[y] = int(50 * std::cos(y / 90.0));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grain = int(random.bounded(14)), wave = across[x] * down[y] / 50;
      line[x] = qRgb(std::clamp(x / 20 + wave + grain, 0, 255), std::clamp(y / 15 - wave + grain + 30, 0, 255),
                     std::clamp((x + y) / 40 + wave + grain, 0, 255));
    }
  }
  return image.save(File, "JPEG", 92);
}

// The user file: one session titled Title of Count pictures in the folder Pictures, recorded today. Contents of them
// are different pictures; the others are further names of the same files, so that the program sees as many
// pictures while the disk holds a few. Pictures already in the folder are kept. False when a picture cannot be
// written.
inline bool WriteSessionOfPictures(const QString& UserFile, const QString& Pictures, const QString& Title, int Count,
                                   int Contents) {
  QDir().mkpath(Pictures);
  const auto name = [&](int i) { return Pictures + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0')); };
  for (int c = 0; c < Contents; ++c)
    if (!QFile::exists(name(c)) && !WriteCameraPicture(name(c), c)) return false;
  for (int i = Contents; i < Count; ++i) {
    if (QFile::exists(name(i))) continue;
    const QByteArray from = QFile::encodeName(name(i % Contents)), to = QFile::encodeName(name(i));
    if (::link(from.constData(), to.constData()) != 0) QFile::copy(name(i % Contents), name(i));
  }
  const QString stamp = QString::number(SessionTimeStamp(Now()));
  TXML doc;
  TXMLElement* log = doc.NewElement("VELMORA")->NewElement("RECORDING");
  TXMLElement* start = log->NewElement("SESSIONMARKER");
  start->SetAttribute("MARKTYPE", "START");
  start->SetAttribute("TITLE", Title);
  start->SetAttribute("TIMESTAMP", stamp);
  for (int i = 0; i < Count; ++i) {
    TXMLElement* item = log->NewElement("Image");
    item->SetAttribute("DISPLAYNAME", QString("Picture %1").arg(i + 1));
    item->SetAttribute("FILENAME", name(i));
    item->SetAttribute("TIMESTAMP", stamp);
  }
  TXMLElement* end = log->NewElement("SESSIONMARKER");
  end->SetAttribute("MARKTYPE", "END");
  end->SetAttribute("TIMESTAMP", stamp);
  doc.XMLToFile(UserFile);
  return true;
}

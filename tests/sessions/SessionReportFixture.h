// A recorded session for the report tests: a start marker with a hostile title and an introduction, an
// animation, two pictures (one readable, one whose file is not there), an item left out of the report,
// and an end marker with a conclusion. Lookups read the items' own attributes; files come from a temporary folder.
#pragma once

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "sessions/SessionReportData.h"
#include "sessions/SessionReportDialog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

struct TSessionReportFixture {
  QTemporaryDir dir;
  std::unique_ptr<TXMLElement> session = std::make_unique<TXMLElement>(nullptr, QStringLiteral("RECORDING"));
  std::unique_ptr<TXMLElement> config = std::make_unique<TXMLElement>(nullptr, QStringLiteral("SESSIONCONFIG"));

  TSessionReportFixture() {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 40));
    picture.save(file("molar.png"));
    picture.save(file("Your Logo.png"));
    add("SESSIONMARKER", {{"MARKTYPE", "START"},
                          {"TITLE", "Smith <script>alert(1)</script>"},
                          {"TIMESTAMP", "63900000000000"},
                          {"NOTES", "Opening words"}});
    add("MOVIE", {{"DISPLAYNAME", "Open and close"}, {"FILENAME", "clips\\open.avi"}, {"NOTES", "Side view"}});
    add("Image", {{"FILENAME", "pics\\Molar Detail.jpg"}, {"PIC", file("molar.png")}, {"NOTES", "Worn cusp"}});
    add("Image", {{"DISPLAYNAME", "Left out"}, {"EXCLUDEFROMREPORT", "Y"}});
    add("Image", {{"DISPLAYNAME", "Lost picture"}, {"PIC", file("missing.png")}});
    add("SESSIONMARKER", {{"MARKTYPE", "END"}, {"NOTES", "Closing words"}});
  }

  QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

  TXMLElement* add(const char* name, std::initializer_list<std::pair<const char*, QString>> attributes) {
    TXMLElement* e = session->NewElement(QString::fromLatin1(name));
    for (const auto& [k, v] : attributes)
      e->SetAttribute(QString::fromLatin1(k), v);
    return e;
  }

  static std::unique_ptr<TStream> open(const QString& fileName) {
    if (!QFile::exists(fileName)) return nullptr;
    return std::make_unique<TFileStream>(fileName, fmOpenRead);
  }

  TSessionReportSource source() const {
    TSessionReportSource s;
    s.session = session.get();
    s.config = config.get();
    s.title = QStringLiteral("Smith <script>alert(1)</script>");
    s.baseDir = QDir(dir.path()).path() + QLatin1Char('/');
    s.lookupFunction = [](TXMLElement* xml, const QString& tag) { return xml->GetAttribute(tag); };
    s.lookupNotes = s.lookupFunction;
    s.lookupImage = [](TXMLElement* xml, QSize, bool) -> TReportImageMaker {
      const QString picture = xml->GetAttribute(QStringLiteral("PIC"));
      // As the program's lookup: an item whose picture is not there shows none.
      if (picture.isEmpty() || !QFile::exists(picture)) return {};
      return [picture] { return TReportImage{picture, QByteArray(), QImage()}; };
    };
    return s;
  }

  // The dialog as the main window fills it.
  void fill(TfSessionReport& d) const {
    const TSessionReportSource s = source();
    d.SessionXML = s.session;
    d.SessionConfigXML = s.config;
    d.LookupFunction = s.lookupFunction;
    d.LookupNotes = s.lookupNotes;
    d.LookupImage = s.lookupImage;
    d.OpenFile = open;
    d.baseDir = s.baseDir;
    d.dateFormat = QStringLiteral("yyyy-mm-dd");
    d.timeFormat = QStringLiteral("hh:nn");
    d.contactPDFString = QStringLiteral("Dr. Example\nMain Street 1");
  }
};

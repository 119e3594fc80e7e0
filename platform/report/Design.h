// A report design: pages of bands holding text, pictures, rich text and shapes, read from our own
// declarative XML format (".fr3"). Designs are data: a text's content may name a data set's field
// ([Heading."FIELD"]) and the page numbers ([Page#], [TotalPages#]); nothing else is evaluated.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

class TStream;

VELMORA_EXCEPTION(EReportDesignError, Exception)

enum TReportObjectKind { rokText, rokPicture, rokRich, rokShape };
enum TReportHAlign { rhaLeft, rhaCenter, rhaRight };
enum TReportPictureMode { rpmCenter, rpmStretch, rpmProportional };
enum TReportBandKind { rbkReportTitle, rbkPageHeader, rbkMasterData, rbkReportSummary, rbkPageFooter };

struct TReportFont {
  QString Family = QStringLiteral("Arial");
  double Size = 10; // points
  bool Bold = false, Italic = false;
  QColor Color = Qt::black;
};

// One object of a band; positions in millimetres from the band's top left corner.
struct TReportObject {
  TReportObjectKind Kind = rokText;
  QString Name;
  QRectF Bounds;
  // Text: the content with its field and page forms.
  QString Text;
  TReportFont Font;
  TReportHAlign Align = rhaLeft;
  bool WordWrap = true;
  // Grows to fit the content (text and rich text).
  bool Stretch = false;
  // Picture and rich text: the field "DataSet.FIELD" holding the data; a picture may instead name the
  // field that holds a file name.
  QString DataField, FileField;
  TReportPictureMode PictureMode = rpmProportional;
  // Shape.
  QColor Fill = Qt::transparent;
  bool Frame = false;
  QColor FrameColor = Qt::black;

  void SetFillColor(const QColor& c) { Fill = c; }
  void SetFontColor(const QColor& c) { Font.Color = c; }
};

struct TReportBand {
  TReportBandKind Kind = rbkMasterData;
  QString Name;
  double Height = 0; // millimetres
  // Master data: the data set, by name, whose records repeat the band.
  QString DataSet;
  bool Stretch = false, KeepTogether = false, AllowSplit = false;
  std::vector<TReportObject> Objects;
};

struct TReportPage {
  QString Name;
  double PaperWidth = 210, PaperHeight = 297; // millimetres, as printed (after orientation)
  double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
  bool Landscape = false;
  std::vector<TReportBand> Bands;

  void SetPaperHeight(double mm) { PaperHeight = mm; }
};

// Bounds of what the reader accepts.
constexpr int64_t kMaxDesignSize = 4 << 20;
constexpr int kMaxDesignDepth = 16;
constexpr int kMaxDesignPages = 16;
constexpr int kMaxDesignBands = 64;
constexpr int kMaxDesignObjects = 2000;
constexpr double kMaxDesignLength = 1e7; // millimetres

class TReportDesign {
public:
  QString Title;
  std::vector<TReportPage> Pages;

  // Replaces this design only when the whole text reads; raises EReportDesignError otherwise.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const QString& fileName);
  void LoadFromText(const QByteArray& text);

  // By name without regard to case, on every page; nullptr when absent.
  TReportObject* FindObject(const QString& name);
};

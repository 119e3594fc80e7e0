/*
 * Builds the hidden form that holds the option pictures, loads the built-in definitions text,
 * makes an options component from it and rewrites old values. The constructor renders each named
 * picture from an SVG resource into a bitmap and adds it to fpOptionImages. It also adds one blank
 * image for the preview that the main window draws itself. Definitions reads its resource once and
 * keeps the text for the life of the program.
 */
#include "uikit/options/VelmoraOptions.h"

#include "uikit/options/SarnOptionsDlg.h"

#include "foundation/xml/XMLModel.h"

#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const char* const kDefinitionsResource = ":/options/VelmoraOptions.xml";

// The pictures drawn from artwork, and the one the main window draws itself (the thumbnail-text preview).
const char* const kArtwork[] = {"iInfoLeft",    "iInfoTop",          "iInfoBottom",         "iInfoRight",
                                "iNextPrevious", "iMovieSpeed",      "iCircularController", nullptr,
                                "iImageBelow2",  "iMovieBelow2",     "iMovieOverlap2",      "iImageOverlap2"};
// The nullptr entry of kArtwork becomes this image, with no picture and kPreviewSize as its size.
const QString kPreviewName = QStringLiteral("iPreviewFontSize");
const QSize kPreviewSize(172, 58);

QImage renderArtwork(const QString& name) {
  QSvgRenderer renderer(QStringLiteral(":/art/options/%1.svg").arg(name));
  // A missing or unreadable picture makes the whole constructor throw.
  if (!renderer.isValid()) throw Exception(QStringLiteral("Cannot load the option picture %1").arg(name));
  // A new QImage holds undefined pixels, so it is cleared to transparent before rendering.
  QImage picture(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  renderer.render(&painter);
  return picture;
}

} // namespace

TVelmoraOptions::TVelmoraOptions(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("VelmoraOptions"));
  SetCaption(QStringLiteral("Velmora Options"));
  fpOptionImages = new TFlowPanel(this);
  fpOptionImages->SetName(QStringLiteral("fpOptionImages"));
  fpOptionImages->SetParent(this);
  fpOptionImages->SetAlign(TAlign::alClient);
  for (const char* art : kArtwork) {
    auto* image = new TImage(this);
    // Artwork replaces this with its bitmap's own size.
    QSize size = kPreviewSize;
    if (art) {
      image->SetName(QString::fromLatin1(art));
      TBitmap bitmap;
      bitmap.SetImage(renderArtwork(image->Name()));
      image->Picture()->SetGraphic(&bitmap);
      size = QSize(bitmap.Width(), bitmap.Height());
    } else {
      image->SetName(kPreviewName);
    }
    image->SetBounds(0, 0, size.width(), size.height());
    // The flow panel lays the images out in kArtwork's order.
    image->SetParent(fpOptionImages);
  }
}

const QString& TVelmoraOptions::Definitions() {
  // The lambda runs only on the first call. If it throws, the static stays uninitialised and the
  // next call reads the resource again.
  static const QString text = [] {
    QFile f(QString::fromLatin1(kDefinitionsResource));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("The built-in option definitions are missing"));
    return QString::fromUtf8(f.readAll());
  }();
  return text;
}

// Only the definitions are parsed; no stored values are loaded.
std::unique_ptr<TOptionValues> NewBuiltInOptionValues() {
  auto options = std::make_unique<TSarnOptionsDlg>();
  options->xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
  return options;
}

void TVelmoraOptions::convert(TSarnOptionsDlg& od) {
  static const QString names[] = {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Top"),
                                  QStringLiteral("Bottom")};
  const QString value = od.GetStringValue(QStringLiteral("InfoLocation"));
  // The match is exact, so "0" becomes "Left", "1" "Right", "2" "Top" and "3" "Bottom". Any other
  // text, such as "Left" or " 1", is left as it is.
  for (int i = 0; i < 4; ++i)
    if (value == IntToStr(i)) od.SetStringValue(QStringLiteral("InfoLocation"), names[i]);
}

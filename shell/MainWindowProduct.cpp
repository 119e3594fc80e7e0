// The current product's configuration applied to the main window: its defaults, locked options, hidden
// controls, replaced texts and the product's name in the title bar.
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "library/search/SearchView.h"
#include "platform/ui/Actions.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "shell/ProductConfig.h"
#include "shell/Startup.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

// The pages whose titles a product text may replace, by the name a LOCATION gives them.
const QPair<const char*, TRefreshItem> kPageNames[] = {
    {"spiMovies", riMovies},         {"spiPresentations", riPresentations},
    {"spiAnimations", riAnimations}, {"spiPictures", riPictures},
    {"spiAlbums", riAlbums},         {"spiSessionPreview", riSessionPreview},
    {"spiSessionLog", riSessionLog}, {"spiFeatureSet", riFeatureSet},
};

} // namespace

void TVelmoraHost::SelectCurrentProduct() {
  fWindow.Content().CurrentProductXML = FindProduct(fWindow.Content().VelmoraXML, fWindow.Choices().CurrentProduct);
}

void TVelmoraHost::AdjustDefaultKeyBase() {
  fWindow.adjustDefaultKeyBase(fWindow.Choices().CurrentProduct);
}

void TVelmoraHost::ProcessXMLOptions(TXMLElement* root) {
  fWindow.ProcessXMLOptions(root);
}

void TVelmoraHost::ProcessXMLStrings(TXMLElement* product) {
  fWindow.ProcessXMLStrings(product);
}

void TfVelmora::ProcessXMLOptions(TXMLElement* root) {
  for (const auto& [name, value] : ProductDefaults(root, Content().CurrentProductXML)) {
    rcMain->SetDefault(name, value);
    SetOptionDefault(*odMain, name, value);
  }
}

void TfVelmora::ProcessXMLStrings(TXMLElement* product) {
  for (const TProductString& s : ProductStrings(product)) {
    const QString text = Xlate(s.text);
    if (auto* control = dynamic_cast<TControl*>(FindComponent(s.target))) {
      if (s.part == QStringLiteral("caption"))
        control->SetCaption(text);
      else if (s.part == QStringLiteral("hint"))
        control->SetHint(text);
      continue;
    }
    for (const auto& [name, page] : kPageNames)
      if (s.target == QLatin1String(name)) pages.SetTitle(page, text);
  }
}

void TfVelmora::ProcessProductOptions(TXMLElement* product) {
  if (product) ApplyProductOptions(*odMain, product);
}

void TfVelmora::ProcessProductFeatures(TXMLElement* product) {
  if (!product) return;
  for (const TProductFeature& f : ProductFeatures(Content().VelmoraXML, product)) {
    if (f.name.compare(QStringLiteral("search"), Qt::CaseInsensitive) == 0) {
      Search().SetAllowed(!f.disabled);
    } else if (f.name.compare(QStringLiteral("aClose"), Qt::CaseInsensitive) == 0 ||
               f.name.compare(QStringLiteral("sibClose"), Qt::CaseInsensitive) == 0) {
      // The window has no other way to close.
      LogLine(QStringLiteral("Product configuration: ") + f.name + QStringLiteral(" stays"));
    } else if (auto* control = dynamic_cast<TControl*>(FindComponent(f.name))) {
      control->SetVisible(!f.disabled);
      if (f.disabled) {
        control->SetAlign(TAlign::alNone);
        control->SetEnabled(false);
      }
    } else if (auto* action = dynamic_cast<TAction*>(FindComponent(f.name))) {
      action->SetVisible(!f.disabled);
      if (f.disabled) action->SetEnabled(false);
    }
  }
}

void TfVelmora::setVisibleProductName() {
  auto* productName = Named<TLabel>(QStringLiteral("lProductName"));
  QString text;
  if (TXMLElement* product = FindProduct(Content().VelmoraXML, fChoices.CurrentProduct, true)) {
    text = Content().DisplayNameFromXML(product);
    if (const int at = text.indexOf(QStringLiteral("Velmora")); at >= 0) text.remove(at, 7);
    text = Xlate(text).trimmed();
  }
  abMain->SetFullProductName(text);
  if (fChoices.CurrentProduct == QStringLiteral("Velmora")) text.clear();
  // A start beside the one that writes the same user's files says in its title that what it changes is not kept.
  if (!WritesUserFiles) text = (text + ' ' + Xlate(MainWindowTexts::kBesideSuffix)).trimmed();
  productName->SetCaption(text);
  TCanvas canvas;
  canvas.Font()->Assign(productName->Font());
  // The name stands right of the title in this window's title bar; the title keeps its place.
  productName->SetWidth(canvas.TextWidth(text) + 5);
  productName->SetVisible(!text.isEmpty());
  if (WritesUserFiles) return;
  // The notice leads the title bar, right of the system menu, and the title keeps to the rest: neither covers the
  // other, however wide the window.
  TControl* menu = Named<TControl>(QStringLiteral("sibSysMenu"));
  const int right = lTitle->Left() + lTitle->Width();
  productName->SetLeft(menu->Left() + menu->Width() + 10);
  const int titleLeft = productName->Left() + productName->Width() + 8;
  lTitle->SetBounds(titleLeft, lTitle->Top(), right - titleLeft, lTitle->Height());
}

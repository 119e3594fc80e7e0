/*
 * Builds and runs a modal form for the session report's settings: edits, check boxes, logo radios,
 * a coloured heading band and a read-only contact box, laid out like a report page. FormShow fills
 * the controls from SessionConfigXML through LoadControls, so the host must set that element,
 * Contact and BaseDir before showing the form. Only the OK action writes back, through UpdateXML
 * between two ApplyConfigDefaults passes. The logo type lives in gbLogoType's tag, which is kept
 * in step with the radios, and every logo change ends in eLogoChange, which reloads the preview
 * with fall-backs.
 */
#include "sessions/SessionReportConfig.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "sessions/SessionReportSettings.h"
#include "uikit/dialogs/DialogParts.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kHelpKeyword = QStringLiteral("Session Report Configuration");
// The heading band's colour before any setting is loaded; LoadControls replaces it when the stored
// colour converts.
constexpr TColor kHeaderDesignColor = 0x00FFF5E2;
constexpr TColor kSampleGrey = 0x00808080;

} // namespace

TfSessionReportConfig::TfSessionReportConfig(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(QStringLiteral("fSessionReportConfig"));
  SetCaption(QStringLiteral("Session Report Configuration"));
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPosition(TPosition::poOwnerFormCenter);
  SetClientWidth(600);
  SetClientHeight(660);

  pMain = new TPanel(this);
  pMain->SetName(QStringLiteral("pMain"));
  pMain->SetParent(this);
  pMain->SetAlign(TAlign::alClient);
  pMain->SetCaption(QString());
  pMain->SetColor(0x00E6E6E6);

  // The helpers below create each control through MakeDialogControl, with this form as owner and
  // the given parent and bounds; edits are 21 high, buttons 25, and check boxes 150 by 19.
  auto label = [this](const char* name, const QString& text, int l, int t, int w, int h, TColor colour) {
    auto* c = MakeDialogControl<TLabel>(this, pMain, name, {l, t, w, h});
    c->SetWordWrap(true);
    c->SetCaption(text);
    c->Font()->SetColor(colour);
    return c;
  };
  auto edit = [this](const char* name, TWinControl* parent, int l, int t, int w, int maxLength) {
    auto* c = MakeDialogControl<TEdit>(this, parent, name, {l, t, w, 21});
    // With a maxLength of 0 no limit is set.
    if (maxLength > 0) c->SetMaxLength(maxLength);
    return c;
  };
  auto button = [this](const char* name, TWinControl* parent, const QString& caption, int l, int t, int w) {
    auto* c = MakeDialogControl<TButton>(this, parent, name, {l, t, w, 25});
    c->SetCaption(caption);
    return c;
  };
  auto check = [this](const char* name, const QString& caption, int l, int t) {
    auto* c = MakeDialogControl<TCheckBox>(this, pMain, name, {l, t, 150, 19});
    c->SetCaption(caption);
    return c;
  };

  label("lxHeading", QStringLiteral("Session Report Configuration"), 16, 10, 400, 20, clBlack)
      ->Font()
      ->SetStyle(fsBold);
  eTitle = edit("eTitle", pMain, 16, 40, 330, 80);
  eTitle->Font()->SetSize(14);
  eTitle->SetHeight(28);
  label("lxSessionName", QStringLiteral("Session title"), 16, 74, 330, 16, kSampleGrey);
  cbIncludeDate = check("cbIncludeDate", QStringLiteral("Include the date"), 16, 94);
  cbIncludeTime = check("cbIncludeTime", QStringLiteral("Include the time"), 176, 94);

  gbLogoType = new TPanel(this);
  gbLogoType->SetName(QStringLiteral("gbLogoType"));
  gbLogoType->SetParent(pMain);
  gbLogoType->SetBounds(364, 36, 220, 200);
  gbLogoType->SetCaption(QString());
  iLogo = new TImage(this);
  iLogo->SetName(QStringLiteral("iLogo"));
  iLogo->SetParent(gbLogoType);
  iLogo->SetBounds(8, 8, 204, 90);
  iLogo->SetProportional(true);
  iLogo->SetCenter(true);
  // The radios' tags 0, 1 and 2 follow this order, and gbLogoType's tag, which is compared with
  // rltYourLogo and the other logo types, takes them, so reordering this list changes the stored
  // CFG_LOGOTYPE.
  const std::pair<TRadioButton**, const char*> radios[] = {
      {&rbYourLogo, "Your Logo"}, {&rbNoLogo, "No Logo"}, {&rbVelmoraLogo, "Velmora Logo"}};
  for (int i = 0; i < 3; ++i) {
    auto* rb = new TRadioButton(this);
    *radios[i].first = rb;
    // Gives names such as "rbYourLogo" and "rbNoLogo".
    rb->SetName(QStringLiteral("rb") + QString::fromLatin1(radios[i].second).remove(u' '));
    rb->SetParent(gbLogoType);
    rb->SetBounds(8, 104 + 20 * i, 120, 19);
    rb->SetCaption(QString::fromLatin1(radios[i].second));
    rb->SetTag(i); // the logo type it stands for
    // Only the radio that became checked acts: its tag becomes the logo type and the preview is
    // reloaded; a click that leaves it unchecked changes nothing.
    rb->OnClick = [this, rb](TObject* Sender) {
      if (!rb->Checked()) return;
      gbLogoType->SetTag(rb->Tag());
      gbLogoTypeChange(Sender);
    };
  }
  bChangeImage = button("bChangeImage", gbLogoType, QStringLiteral("Change Image..."), 8, 168, 110);
  // eLogo is hidden: it only holds the chosen file path (or "!"), and its OnChange reloads the
  // preview.
  eLogo = edit("eLogo", gbLogoType, 130, 168, 80, 0);
  eLogo->SetVisible(false);
  eLogo->OnChange = [this](TObject* Sender) { eLogoChange(Sender); };

  label("lxIntroductionHint", QStringLiteral("Introduction heading"), 16, 140, 330, 16, kSampleGrey);
  eIntroduction = edit("eIntroduction", pMain, 16, 158, 330, 80);
  label("lxIntroductionText", QStringLiteral("The introduction typed when the session started appears here."), 16, 184,
        330, 32, kSampleGrey);

  pHeader = new TPanel(this);
  pHeader->SetName(QStringLiteral("pHeader"));
  pHeader->SetParent(pMain);
  pHeader->SetBounds(16, 250, 568, 36);
  pHeader->SetCaption(QString());
  pHeader->SetBevelOuter(TPanelBevel::bvNone);
  eItemShown = edit("eItemShown", pHeader, 6, 7, 200, 80);
  eDescription = edit("eDescription", pHeader, 216, 7, 220, 80);
  // The two header edits are drawn as part of the band: no border, bold text, and SetHeaderColor
  // colours them along with it.
  for (TEdit* e : {eItemShown, eDescription}) {
    e->SetBorderStyle(TBorderStyle::bsNone);
    e->Font()->SetStyle(fsBold);
  }
  bChangeColor = button("bChangeColor", pHeader, QStringLiteral("Change Color..."), 450, 5, 110);

  eAnimation = edit("eAnimation", pMain, 22, 296, 200, 80);
  label("lxItemName", QStringLiteral("Name of the item shown"), 22, 322, 200, 16, kSampleGrey);
  label("lxItemNotes", QStringLiteral("The notes typed for the item appear here."), 232, 296, 340, 32, kSampleGrey);
  ePicture = edit("ePicture", pMain, 22, 346, 200, 80);
  label("lxItemName2", QStringLiteral("Name of the item shown"), 22, 372, 200, 16, kSampleGrey);

  label("lxConclusionHint", QStringLiteral("Conclusion heading"), 16, 410, 330, 16, kSampleGrey);
  eConclusion = edit("eConclusion", pMain, 16, 428, 330, 80);
  label("lxConclusionText", QStringLiteral("The conclusion typed when the session ended appears here."), 16, 454, 330,
        32, kSampleGrey);
  reContact = new TRichEdit(this);
  reContact->SetName(QStringLiteral("reContact"));
  reContact->SetParent(pMain);
  reContact->SetBounds(16, 494, 330, 96);
  reContact->SetReadOnly(true);
  reContact->SetText(QStringLiteral("Your name\nand contact details"));

  alReportConfig = new TActionList(this);
  alReportConfig->SetName(QStringLiteral("alReportConfig"));
  auto action = [this](TAction*& a, const char* name, const QString& caption, std::function<void()> run) {
    // a is captured by reference because it is only assigned when MakeDialogAction returns; the
    // handler therefore reads the finished pointer, and it counts the action before running it.
    a = MakeDialogAction(this, alReportConfig, name, caption, [this, &a, run = std::move(run)] {
      count(a);
      run();
    });
  };
  action(alOK, "alOK", QStringLiteral("OK"), [this] { alOKExecute(); });
  action(alCancel, "alCancel", QStringLiteral("&Cancel"), [this] { SetModalResult(mrCancel); });
  action(alDefaults, "alDefaults", QStringLiteral("&Default values"), [this] { LoadControls(true); });
  // The buttons take their captions from the actions assigned below, hence the empty captions
  // here.
  bDefaults = button("bDefaults", pMain, QString(), 16, 620, 120);
  bOK = button("bOK", pMain, QString(), 404, 620, 85);
  bCancel = button("bCancel", pMain, QString(), 499, 620, 85);
  bDefaults->SetAction(alDefaults);
  bOK->SetAction(alOK);
  bOK->SetDefault(true);
  bCancel->SetAction(alCancel);
  bCancel->SetCancel(true);

  cdMain = new TColorDialog(this);
  cdMain->SetName(QStringLiteral("cdMain"));
  odLogoFile = new TOpenDialog(this);
  odLogoFile->SetName(QStringLiteral("odLogoFile"));
  odLogoFile->SetTitle(QStringLiteral("Select Logo Image"));
  odLogoFile->SetFilter(QStringLiteral("Image Files|*.bmp;*.jpg;*.jpeg;*.gif;*.png|JPeg|*.jpg;*.jpeg|Gif|*.gif|"
                                       "Png|*.png|Bmp|*.bmp"));
  odLogoFile->SetOptions(ofPathMustExist | ofFileMustExist);

  pHeader->OnDblClick = [this](TObject*) { chooseHeaderColor(); };
  bChangeColor->OnClick = [this](TObject*) { chooseHeaderColor(); };
  // Double-clicking the logo or the Your Logo radio, or clicking Change Image, opens the file
  // chooser.
  for (TControl* c : std::initializer_list<TControl*>{iLogo, rbYourLogo, bChangeImage})
    (c == bChangeImage ? c->OnClick : c->OnDblClick) = [this](TObject*) { chooseLogoFile(); };
  fDrag.Attach(pMain);
  // Touches pHeader, eItemShown and eDescription, so it must come after they are made.
  SetHeaderColor(kHeaderDesignColor);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  Loaded();
}

void TfSessionReportConfig::count(TAction* action) {
  // Counting is optional: with no CountAction set, nothing is counted.
  if (CountAction) CountAction(action);
}

void TfSessionReportConfig::UpdateXML(TXMLElement* xml) {
  auto flag = [](const TCheckBox* c) { return c->Checked() ? QStringLiteral("Y") : QStringLiteral("N"); };
  // The order must match kSessionConfigAttributes entry by entry, because the i-th value is
  // written under the i-th name; the static_assert only checks the counts. eDescription appears
  // twice, for its text and for its font colour, so a change to either counts it.
  const std::pair<TControl*, QString> values[] = {
      {eTitle, eTitle->Text()},
      {cbIncludeDate, flag(cbIncludeDate)},
      {cbIncludeTime, flag(cbIncludeTime)},
      {eIntroduction, eIntroduction->Text()},
      {eItemShown, eItemShown->Text()},
      {eDescription, eDescription->Text()},
      {pHeader, ColorToString(pHeader->Color())},
      {eDescription, ColorToString(eDescription->Font()->Color())},
      {eAnimation, eAnimation->Text()},
      {ePicture, ePicture->Text()},
      {eConclusion, eConclusion->Text()},
      {eLogo, eLogo->Text()},
      {gbLogoType, QString::number(gbLogoType->Tag())},
  };
  static_assert(std::size(values) == std::size(kSessionConfigAttributes));
  for (size_t i = 0; i < std::size(values); ++i) {
    const QString name = QString::fromLatin1(kSessionConfigAttributes[i].name);
    // Only values that differ from the element are written and counted; for example, an unchecked
    // date box gives "N", and if CFG_INCLUDEDATE is already "N" nothing happens.
    if (xml->GetAttribute(name) == values[i].second) continue;
    if (CountControl) CountControl(values[i].first);
    xml->SetAttribute(name, values[i].second);
  }
}

void TfSessionReportConfig::LoadControls(bool useDefaults) {
  auto value = [&](const char* name) {
    // An empty attribute counts as unset: both an empty attribute and every value read under
    // useDefaults come from SessionConfigDefault.
    const QString v = useDefaults ? QString() : SessionConfigXML->GetAttribute(QString::fromLatin1(name));
    return v.isEmpty() ? SessionConfigDefault(QString::fromLatin1(name)) : v;
  };
  eTitle->SetText(value("CFG_TITLE"));
  cbIncludeDate->SetChecked(value("CFG_INCLUDEDATE") == QLatin1String("Y"));
  cbIncludeTime->SetChecked(value("CFG_INCLUDETIME") == QLatin1String("Y"));
  eIntroduction->SetText(value("CFG_INTRODUCTION"));
  eItemShown->SetText(value("CFG_ITEMSHOWN"));
  eDescription->SetText(value("CFG_DESCRIPTION"));
  // The heading text colour is not read: it follows the band's colour.
  if (const auto colour = StringToColor(value("CFG_HEADERCOLOR"))) SetHeaderColor(*colour);
  eAnimation->SetText(value("CFG_ANIMATION"));
  ePicture->SetText(value("CFG_PICTURE"));
  eConclusion->SetText(value("CFG_CONCLUSION"));
  bool numeric = false;
  // A non-numeric type falls back to 0, the first radio's tag.
  const int type = value("CFG_LOGOTYPE").toInt(&numeric);
  gbLogoTypeSetTag(numeric ? type : 0);
  eLogo->SetText(value("CFG_LOGOFILE"));
  // Reloads the preview for the type and file just loaded.
  gbLogoTypeChange(this);
}

void TfSessionReportConfig::SetHeaderColor(TColor color) {
  // The text colour is derived from the band colour and set on both header edits, so they follow
  // each band change.
  const TColor text = HeaderTextColor(color);
  pHeader->SetColor(color);
  for (TEdit* e : {eItemShown, eDescription}) {
    e->SetColor(color);
    e->Font()->SetColor(text);
  }
}

void TfSessionReportConfig::gbLogoTypeSetTag(int item) {
  // The radio whose tag equals item is checked; with no match the radios stay as they are while
  // the tag still changes.
  gbLogoType->SetTag(item);
  for (TRadioButton* rb : {rbYourLogo, rbNoLogo, rbVelmoraLogo})
    if (rb->Tag() == item) rb->SetChecked(true);
}

QString TfSessionReportConfig::LogoPreviewFile() const {
  const int type = int(gbLogoType->Tag());
  // Only Your Logo takes the typed path and the third type a fixed file; No Logo gives an empty
  // name, and "!" is replaced by kYourLogoFile.
  QString file = type == rltYourLogo ? eLogo->Text() : type == rltVelmoraLogo ? kVelmoraLogoFile : QString();
  if (file == QLatin1String("!")) file = kYourLogoFile;
  file = ExpandBaseDir(file, BaseDir);
  // A path that is not a file falls back to the same name in the current folder; for example, a
  // missing ".../old/logo.png" becomes "<current folder>/logo.png".
  if (!QFileInfo(file).isFile()) file = QDir::currentPath() + QLatin1Char('/') + QFileInfo(file).fileName();
  return file;
}

void TfSessionReportConfig::gbLogoTypeChange(TObject* Sender) {
  eLogoChange(Sender);
}

void TfSessionReportConfig::eLogoChange(TObject*) {
  // Tries the preview file first, then kYourLogoFile under BaseDir; the first one that loads ends
  // the search.
  for (const QString& file : {LogoPreviewFile(), ExpandBaseDir(kYourLogoFile, BaseDir)}) {
    try {
      iLogo->Picture()->LoadFromFile(file);
      return;
    } catch (const Exception&) {
      // The next fall-back, and without one the picture stays as it was.
    }
  }
}

void TfSessionReportConfig::FormShow(TObject*) {
  // Runs on each showing, so the controls restart from the element's current values every time.
  reContact->SetRtf(Contact);
  LoadControls(false);
}

void TfSessionReportConfig::alOKExecute() {
  // UpdateXML compares against the element as this first pass leaves it, so only values that
  // differ from that state are counted.
  ApplyConfigDefaults(SessionConfigXML, true);
  UpdateXML(SessionConfigXML);
  ApplyConfigDefaults(SessionConfigXML, false);
  SetModalResult(mrOk);
}

void TfSessionReportConfig::chooseHeaderColor() {
  // The dialog opens at the band's current colour; cancelling it leaves everything unchanged.
  cdMain->SetColor(pHeader->Color());
  if (cdMain->Execute()) SetHeaderColor(cdMain->Color());
}

void TfSessionReportConfig::chooseLogoFile() {
  const QString current = eLogo->Text();
  // "!" has no file to start from, so the chooser opens with no name.
  odLogoFile->SetFileName(current == QLatin1String("!") ? QString() : ExpandBaseDir(current, BaseDir));
  if (!odLogoFile->Execute()) return;
  // Picking a file also switches the type to Your Logo, stores the absolute path and reloads the
  // preview.
  gbLogoTypeSetTag(rltYourLogo);
  eLogo->SetText(QFileInfo(odLogoFile->FileName()).absoluteFilePath());
  gbLogoTypeChange(this);
}

void TfSessionReportConfig::ProcessStrings(const std::function<QString(const QString&)>&) {}

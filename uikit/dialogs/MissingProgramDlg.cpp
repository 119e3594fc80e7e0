/*
 * Builds and runs a borderless dialog that offers to download a support program that is missing or
 * out of date. The constructor lays out a gradient title panel, a word-wrapped message label and
 * two buttons whose modal results are Yes and No. OfferSupportProgramDownload fills in the texts,
 * shows the dialog modally and, on Yes, opens the URL through the shell. The out-of-date texts and
 * the error notice pass through a process-wide translator set by SetSupportProgramTranslator; when
 * none is set, Xlate returns its text unchanged.
 */
#include "uikit/dialogs/MissingProgramDlg.h"

#include "platform/rtl/SysUtils.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/MessageBox.h"
#include "uikit/dialogs/DialogParts.h"
#include "uikit/dialogs/DialogTexts.h"

const QString DialogTexts::kOutOfDate = QStringLiteral(
    "The installed version of the support program %s is too old.\r\n\r\nIf you are connected to the internet, you "
    "can download the latest version of this application now and then try again.\r\n\r\nWould you like to "
    "download %s now?");
const QString DialogTexts::kOutOfDateTitle = QStringLiteral("Out-of-Date Support Program");
const QString DialogTexts::kNoWebPage = QStringLiteral("Sorry, could not load the appropriate webpage");
const QString DialogTexts::kError = QStringLiteral("Error");

namespace {

// A function-local static, so the translator exists on first use whatever order globals are
// initialised in.
TTextTranslator& Translator() {
  static TTextTranslator translator;
  return translator;
}

// An empty std::function converts to false, so with no translator installed the text is returned
// as given.
QString Xlate(const QString& Text) { return Translator() ? Translator()(Text) : Text; }

constexpr TColor kFormColor = 4669498, kTextColor = 15459807, kTitleGradientEnd = 3354153;

} // namespace

// Moves the given function into the shared translator; passing an empty function restores the
// untranslated texts.
void SetSupportProgramTranslator(TTextTranslator Translator) { ::Translator() = std::move(Translator); }

TdlgMissingProgram::TdlgMissingProgram(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName("dlgMissingProgram");
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPosition(TPosition::poDesktopCenter);
  SetClientWidth(411);
  SetClientHeight(184);
  SetColor(kFormColor);

  pTitle = new TSarnPanel(this);
  pTitle->SetName("pTitle");
  pTitle->SetParent(this);
  pTitle->SetAlign(TAlign::alTop);
  pTitle->SetHeight(30);
  pTitle->SetBevelOuter(TPanelBevel::bvNone);
  pTitle->SetColor(kFormColor);
  pTitle->SetGradientType(TGradientType::gtVertical);
  pTitle->SetColorEnd(kTitleGradientEnd);
  pTitle->Font()->SetName("Arial");
  pTitle->Font()->SetHeight(-14);
  pTitle->Font()->SetStyle(fsBold);
  pTitle->Font()->SetColor(kTextColor);

  lMsg = new TSarnLabel(this);
  lMsg->SetName("lMsg");
  lMsg->SetParent(this);
  lMsg->SetAutoSize(false);
  // The label fills the space between the 30-pixel title panel and the buttons at 146; anchored on
  // all four sides, it grows with the form.
  lMsg->SetBounds(16, 31, 378, 107);
  lMsg->SetAnchors(akLeft | akTop | akRight | akBottom);
  lMsg->SetWordWrap(true);
  lMsg->Font()->SetHeight(-12);
  lMsg->Font()->SetColor(kTextColor);

  auto button = [this](const char* name, const QString& caption, int left, TModalResult result) {
    // Both buttons share top 146, width 194 and height 25; lefts 7 and 208 leave a 7-pixel gap,
    // and the bottom anchoring keeps them on the form's lower edge.
    auto* b = MakeDialogControl<TButton>(this, this, name, {left, 146, 194, 25}, akLeft | akBottom);
    b->SetCaption(caption);
    b->SetModalResult(result);
    return b;
  };
  // Yes is the default button, so Enter accepts the download offer.
  bYes = button("bYes", "&Yes", 7, mrYes);
  bYes->SetDefault(true);
  bNo = button("bNo", "&Continue without downloading", 208, mrNo);
  Loaded();
}

bool OfferSupportProgramDownload(const QString& ProgramName, const QString& NoText, const QString& Url,
                                 bool OutOfDate) {
  TComponent* owner = Application()->MainForm();
  // Owned by the main form when there is one, otherwise by the application object.
  auto* dialog = new TdlgMissingProgram(owner ? owner : Application());
  bool opened = false;
  try {
    if (!OutOfDate) {
      // Format fills both %s with the program name, once in the first sentence and once in the
      // closing question.
      dialog->SetMsg(Format("The support program %s is not installed.\r\n\r\nIf you are connected to the internet, "
                            "you can download this application now and then try again.\r\n\r\nWould you like to "
                            "download %s now?",
                            {ProgramName, ProgramName}));
      dialog->SetCaption("Missing Support Program");
    } else {
      dialog->SetMsg(Format(Xlate(DialogTexts::kOutOfDate), {ProgramName, ProgramName}));
      dialog->SetCaption(Xlate(DialogTexts::kOutOfDateTitle));
    }
    // The decline button takes the caller's caption in place of "&Continue without downloading".
    dialog->SetNoText(NoText);
    if (dialog->ShowModal() == mrYes) {
      // opened stays false when the user declines, so the result is true only after a successful
      // shell open.
      opened = ShellOpen(Url);
      if (!opened) PlatformMessageBox(Xlate(DialogTexts::kNoWebPage), Xlate(DialogTexts::kError), MB_OK);
    }
  } catch (...) {
    Free(dialog);
    throw;
  }
  Free(dialog);
  return opened;
}

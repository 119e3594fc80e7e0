// The program's common services, answered by the main window: one object handed to every feature's view.
#pragma once

#include "content/ProgramServices.h"

#include <memory>

class TfVelmora;

// Forwards each program service to the main window it is made with, which must outlive it; beyond
// that reference it holds only the lookup translator it makes on demand.
class TShellServices : public IProgramServices {
public:
  explicit TShellServices(TfVelmora& Form);
  ~TShellServices() override;

  TContentStore& Content() override;
  TSarnOptionsDlg& Options() override;
  TRegConfig& Settings() override;
  TXlate* Translator() override;
  // Null while the window has no translator.
  const TContentTranslator* LookupTranslator() const override;
  QString Xlate(const QString& text) const override;
  int ShowMessageBox(const TMessageBoxRequest& box) override;
  // An action source is tracked with the text, another object as a control event, and a null
  // source by the text alone.
  void CountUse(const QString& what, TObject* source) override;
  void CountNextAgain() override;
  int DebugLevel() const override;
  void Debug(const QString& text) override;
  void DebugLog(const QString& text) override;
  // A null control means the main area, both when deferring and when ending.
  void DeferUpdates(TWinControl* control, bool deferred) override;
  bool UpdatesDeferred(TWinControl* control) const override;
  bool UpdatesLocked() const override;
  void PostUnique(unsigned message, WPARAM wParam, LPARAM lParam) override;
  TRefreshItem CurrentPage() const override;
  void ShowPage(TRefreshItem page) override;
  TPageNotice& PageChanged() override;
  void PressPageButton(TRefreshItem page) override;
  void PageShownAgain(TRefreshItem page) override;
  void ShowMainScreen() override;
  void CheckMainScreenButton() override;
  TWinControl* MainArea() override;
  TWinControl* ControlPanel() override;
  TControl* BottomBorder() override;
  TFont& TitleFont() override;
  int TitleHeight() const override;
  // Keep decides whether the title is stored with the page or only shown while the page is
  // current.
  void SetPageTitle(TRefreshItem page, const QString& title, bool keep) override;
  void ShowTitle() override;
  void FitTitle() override;
  TImageCache* PictureCache() override;
  std::optional<QSize> ThumbnailSize() override;
  TDateTime Now() override;
  bool StartingUp() const override;
  bool NewFileDialogs() const override;
  bool NewFolderDialogs() const override;

private:
  // Not owned.
  TfVelmora& fForm;
  // The window's translator as the content's lookups see it, made when first asked for once the translator is.
  mutable std::unique_ptr<TContentTranslator> fLookupTranslator;
};

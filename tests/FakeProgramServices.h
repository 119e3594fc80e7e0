// The program's services without a window, for the views' tests: a content store of its own that asks these
// services, real options (the program's definitions, kept in memory) and settings, no translator, message boxes
// that answer as told, and records of the boxes, the uses counted, the debug lines, the posted messages and the
// pages shown. A test overrides what its view's choreography needs.
#pragma once

#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Classes.h"
#include "platform/ui/graphics/GraphicsObjects.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

#include <QList>
#include <QStringList>

class TFakeProgramServices : public IProgramServices {
public:
  TFakeProgramServices() { options.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions()); }

  TContentStore& Content() override { return content; }
  TSarnOptionsDlg& Options() override { return options; }
  TRegConfig& Settings() override { return settings; }
  TXlate* Translator() override { return translator; }
  const TContentTranslator* LookupTranslator() const override { return nullptr; }
  QString Xlate(const QString& text) const override { return text; }
  // "title: body" recorded; the answer given.
  int ShowMessageBox(const TMessageBoxRequest& box) override {
    boxes << box.title + QStringLiteral(": ") + box.body;
    return answer;
  }
  // The text counted, else the counted object's name.
  void CountUse(const QString& what, TObject* source) override {
    auto* component = dynamic_cast<TComponent*>(source);
    counted << (what.isEmpty() && component ? component->Name() : what);
  }
  void CountNextAgain() override {}
  int DebugLevel() const override { return debugLevel; }
  void Debug(const QString& text) override { debugLines << text; }
  void DebugLog(const QString& text) override { debugLines << text; }
  void DeferUpdates(TWinControl*, bool) override {}
  bool UpdatesDeferred(TWinControl*) const override { return false; }
  bool UpdatesLocked() const override { return false; }
  void PostUnique(unsigned message, WPARAM, LPARAM) override {
    posted.removeAll(message);
    posted << message;
  }
  TRefreshItem CurrentPage() const override { return page; }
  // The page shown, told to those who follow the page as the window's switch tells it.
  void ShowPage(TRefreshItem shown) override {
    const TRefreshItem previous = page;
    pagesShown << (page = shown);
    pageChanged.Tell(shown, previous);
  }
  TPageNotice& PageChanged() override { return pageChanged; }
  void PressPageButton(TRefreshItem pressed) override { buttonsPressed << pressed; }
  void PageShownAgain(TRefreshItem) override {}
  void ShowMainScreen() override { pagesShown << riMovies; }
  void CheckMainScreenButton() override {}
  TWinControl* MainArea() override { return mainArea; }
  TWinControl* ControlPanel() override { return controlPanel; }
  TControl* BottomBorder() override { return bottomBorder; }
  TFont& TitleFont() override { return titleFont; }
  int TitleHeight() const override { return titleHeight; }
  void SetPageTitle(TRefreshItem, const QString&, bool) override {}
  void ShowTitle() override {}
  void FitTitle() override {}
  TImageCache* PictureCache() override { return nullptr; }
  std::optional<QSize> ThumbnailSize() override { return std::nullopt; }
  // A clock that stands at its start.
  TDateTime Now() override { return 0; }
  bool StartingUp() const override { return startingUp; }
  bool NewFileDialogs() const override { return newFileDialogs; }
  bool NewFolderDialogs() const override { return newFolderDialogs; }

  TSarnOptionsDlg options;
  TContentStore content{*this};
  TRegConfig settings;
  TXlate* translator = nullptr;
  int answer = 1; // of every message box: OK
  int debugLevel = 0;
  // The window's frame: the test's own controls where its view uses them.
  TWinControl *mainArea = nullptr, *controlPanel = nullptr;
  TControl* bottomBorder = nullptr;
  TFont titleFont;
  int titleHeight = 18;
  bool startingUp = false, newFileDialogs = false, newFolderDialogs = false;
  TRefreshItem page = riMovies;
  QStringList boxes, counted, debugLines;
  QList<unsigned> posted;
  QList<TRefreshItem> pagesShown, buttonsPressed;
  TPageNotice pageChanged;
};

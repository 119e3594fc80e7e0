#include "shell/ShellFeatureSetsHost.h"

#include "foundation/imagecache/ImageCache.h"
#include "shell/MainWindow.h"
#include "uikit/options/SarnOptionsDlg.h"

TPicture* TFeatureSetsShellHost::Picture(const QString& path) {
  return fForm.anImageCache ? fForm.anImageCache->GetImage(path) : nullptr;
}

void TFeatureSetsShellHost::ShowSetPage() {
  fForm.AdjustMainArea(fForm.Named<TAction>(QStringLiteral("aViewFeatureSet")));
}

void TFeatureSetsShellHost::ForgetPage() {
  fForm.currentPage = riNone;
}

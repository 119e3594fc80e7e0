// A view's ear for its own options: one handler that applies them, run at the view's start and again whenever the
// options component tells a change of any of them (once per notice, however many of them changed).
#pragma once

#include "uikit/options/SarnOptionsDlg.h"

#include <QString>
#include <QStringList>
#include <functional>

class TOptionFollower {
public:
  TOptionFollower(TSarnOptionsDlg& options, QStringList names, std::function<void()> apply)
      : fNames(std::move(names)), fApply(std::move(apply)), fEar(options.Changed(), [this](const QStringList& changed) {
          for (const QString& name : changed)
            if (fNames.contains(name, Qt::CaseInsensitive)) return fApply();
        }) {}
  TOptionFollower(const TOptionFollower&) = delete;
  TOptionFollower& operator=(const TOptionFollower&) = delete;

  // The options as they stand now, applied at the view's start.
  void Apply() { fApply(); }

private:
  const QStringList fNames;
  const std::function<void()> fApply;
  TSarnOptionsDlg::TChangeNotice::TListener fEar;
};

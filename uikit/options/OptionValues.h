// The options' values by name, for code that reads and writes them without the dialog, its forms and panels.
// The options component (uikit/options/SarnOptionsDlg.h) implements it.
#pragma once

#include <QString>
#include <memory>

class TOptionValues {
public:
  virtual ~TOptionValues() = default;

  // An option never stored answers its default; an unknown one false, 0 or empty.
  virtual bool GetBooleanValue(const QString& name) = 0;
  virtual int GetIntgerValue(const QString& name) = 0;
  virtual QString GetStringValue(const QString& name) = 0;
  virtual void SetBooleanValue(const QString& name, bool b) = 0;
  virtual void SetIntgerValue(const QString& name, int i) = 0;
  virtual void SetStringValue(const QString& name, const QString& s) = 0;
};

// The main program's options on their built-in definitions alone: each answers its default until written.
std::unique_ptr<TOptionValues> NewBuiltInOptionValues();

// The main program's options: the built-in definitions text and the form that holds the pictures its
// pages show. The form is never shown: its flow panel fpOptionImages becomes the options component's
// ImagePanel, where the dialog finds a picture by its control's name.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

#include <QString>

class TSarnOptionsDlg;

class TVelmoraOptions : public TForm {
public:
  // Builds fpOptionImages with one picture control per option picture, each as large as its picture.
  explicit TVelmoraOptions(TComponent* AOwner);

  // The built-in option definitions, parsed by the main window into its options component.
  static const QString& Definitions();
  // Rewrites legacy values: a numeric InfoLocation ("0" to "3") becomes its name, marked changed.
  static void convert(TSarnOptionsDlg& od);

  TFlowPanel* fpOptionImages = nullptr;
};

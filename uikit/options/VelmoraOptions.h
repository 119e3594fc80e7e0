// The main program's options: the built-in definitions text and the pictures that its pages show.
// The options form itself is never shown; it only holds the picture panel that the options component
// takes as its ImagePanel. This class keeps what the form holds without needing a window.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

class TSarnOptionsDlg;

struct TOptionPicture {
  QString Name;
  QImage Picture;
};

class TVelmoraOptions {
public:
  // Renders the pictures of fpOptionImages.
  TVelmoraOptions();

  // The built-in option definitions, parsed by the main window into its options component.
  static const QString& Definitions();
  // Rewrites legacy values: a numeric InfoLocation ("0" to "3") becomes its name, marked changed.
  static void convert(TSarnOptionsDlg& od);

  const QString& Caption() const { return fCaption; }
  // The pictures of fpOptionImages, in the form's order.
  QList<TOptionPicture>& OptionImages() { return fOptionImages; }
  // The picture of that name (case ignored); nil when there is none.
  QImage* FindPicture(const QString& name);

private:
  QString fCaption;
  QList<TOptionPicture> fOptionImages;
};

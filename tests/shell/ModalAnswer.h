// Answers the next dialog or pop-up menu a call opens, as a user would, while the call waits for it.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>

// While it lives, the first modal window of type T (or, for QMenu, pop-up menu) that opens is handed to Answer,
// which must close it; Seen tells whether one opened.
template <class T> class ModalAnswer {
public:
  explicit ModalAnswer(std::function<void(T*)> Answer) : fAnswer(std::move(Answer)) {
    QObject::connect(&fTimer, &QTimer::timeout, [this] {
      QWidget* open = std::is_same_v<T, QMenu> ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
      if (auto* window = qobject_cast<T*>(open)) {
        fTimer.stop();
        Seen = true;
        fAnswer(window);
      }
    });
    fTimer.start(5);
  }
  bool Seen = false;

private:
  std::function<void(T*)> fAnswer;
  QTimer fTimer;
};

// Runs the command with the file dialog it opens answered by that file, as the dialog's own button does; true when
// a file dialog opened.
inline bool WithFileChosen(const QString& file, const std::function<void()>& command) {
  ModalAnswer<QFileDialog> user([&](QFileDialog* dialog) {
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
  });
  command();
  return user.Seen;
}

// The action of a menu, or of one of its sub-menus, with that text; nothing when none has it.
inline QAction* MenuAction(QMenu* Menu, const QString& Text) {
  for (QAction* a : Menu->actions()) {
    if (a->text() == Text) return a;
    if (QMenu* sub = a->menu())
      if (QAction* found = MenuAction(sub, Text)) return found;
  }
  return nullptr;
}

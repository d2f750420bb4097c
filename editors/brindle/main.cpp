// Brindle, the enemy data editor. Run it from a sub-folder of the game's
// folder: it edits "..\EnemySetData.dat" and shows the sheets of "..\bmp\".
//
// Test-only options: --screenshot FILE grabs the window into a PNG once it is
// shown and exits (creation problems go to stderr instead of message boxes);
// --next N presses "次へ" N times before the grab.
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editors/brindle/brindle_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString screenshot;
  int presses = 0;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--screenshot" && i + 1 < args.size()) {
      screenshot = args[++i];
    } else if (args[i] == "--next" && i + 1 < args.size()) {
      presses = args[++i].toInt();
    } else {
      std::fprintf(stderr, "usage: brindle [--screenshot FILE [--next N]]\n");
      return 2;
    }
  }

  quill::brindle::BrindleForm form;
  form.show();
  const std::vector<std::string> errors = form.Logic().Errors();
  if (!screenshot.isEmpty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "brindle: %s\n", e.c_str());
    QTimer::singleShot(0, &form, [&] {
      for (int i = 0; i < presses; ++i) form.NextButton()->click();
      const bool saved = form.grab().save(screenshot, "PNG");
      if (!saved) std::fprintf(stderr, "brindle: cannot save %s\n", screenshot.toLocal8Bit().constData());
      app.exit(saved ? 0 : 1);
    });
  } else if (!errors.empty()) {
    QTimer::singleShot(0, &form, [&form, errors] {
      for (const std::string& e : errors)
        QMessageBox::critical(&form, "Brindle", QString::fromStdString(e), QMessageBox::Ok);
    });
  }
  return app.exec();
}

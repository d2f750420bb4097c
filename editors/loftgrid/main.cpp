// Loftgrid, the stage map editor. Start it in the game's folder so that the
// relative parts picture paths in stage files are found.
//
// Test-only options: --open FILE runs OPEN on FILE without the dialog;
// --screenshot PNG grabs the window into PNG once it is shown and exits
// (problems go to stderr instead of message boxes, and the exit code is 1).
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "editors/loftgrid/loftgrid_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString screenshot, open;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--screenshot" && i + 1 < args.size()) {
      screenshot = args[++i];
    } else if (args[i] == "--open" && i + 1 < args.size()) {
      open = args[++i];
    } else {
      std::fprintf(stderr, "usage: loftgrid [--open STAGEFILE] [--screenshot PNG]\n");
      return 2;
    }
  }

  quill::loftgrid::LoftgridForm form;
  form.show();
  bool ok = true;
  if (!open.isEmpty()) {
    if (screenshot.isEmpty()) {
      QTimer::singleShot(0, &form, [&form, open] { form.OpenFile(open, false); });
    } else {
      ok = form.OpenFile(open, true);
    }
  }
  if (!screenshot.isEmpty()) {
    QTimer::singleShot(0, &form, [&] {
      const bool saved = form.grab().save(screenshot, "PNG");
      if (!saved) std::fprintf(stderr, "loftgrid: cannot save %s\n", screenshot.toLocal8Bit().constData());
      app.exit(saved && ok ? 0 : 1);
    });
  }
  return app.exec();
}

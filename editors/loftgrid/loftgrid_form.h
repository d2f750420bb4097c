// The window: controls at their places, each forwarding to LoftgridLogic and
// then showing what the logic holds.
#pragma once
#include <QMainWindow>

#include <array>
#include <functional>

#include "editors/loftgrid/loftgrid_logic.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QScrollBar;

namespace quill::loftgrid {

// Shows an image at its top left corner, unscaled, and reports mouse presses
// in image pixels. It never takes the focus, so an edit box keeps it.
class ImageView : public QWidget {
 public:
  explicit ImageView(QWidget* parent);
  void SetImage(const QImage& image);
  std::function<void(int x, int y, bool rightButton)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

class LoftgridForm : public QMainWindow {
 public:
  LoftgridForm();
  LoftgridLogic& Logic() { return logic_; }
  // OPEN without the dialog; false with the error shown on stderr when quiet.
  bool OpenFile(const QString& path, bool quiet);
  // SAVE's file dialog, made when first needed.
  QFileDialog& SaveDialog1();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  void ShowError(const std::string& error);
  void OpenClicked();
  void SaveClicked();
  void PartsDataClicked();

  LoftgridLogic logic_;
  std::array<QLineEdit*, static_cast<size_t>(Box::Count)> edits_{};
  QComboBox* combo_ = nullptr;
  std::array<QScrollBar*, 3> bars_{};
  QCheckBox* linkPart_ = nullptr;
  ImageView* map_ = nullptr;
  ImageView* sp_ = nullptr;
  ImageView* palette_ = nullptr;
  QFileDialog* saveDialog1_ = nullptr;
};

}  // namespace quill::loftgrid

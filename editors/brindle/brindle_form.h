// The window: controls at their places, each forwarding to BrindleLogic.
#pragma once
#include <QWidget>

#include <array>
#include <functional>

#include "editors/brindle/brindle_logic.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quill::brindle {

// Shows a picture at its top left corner, unscaled; reports mouse presses in
// picture pixels.
class ImageView : public QWidget {
 public:
  explicit ImageView(QWidget* parent) : QWidget(parent) {}
  void SetImage(const QImage& image);
  std::function<void(int x, int y, bool leftButton)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

class BrindleForm : public QWidget {
 public:
  // Runs the creation handler; its problems are in Logic().Errors().
  BrindleForm();
  BrindleLogic& Logic() { return logic_; }
  QPushButton* NextButton() const { return next_; }

 private:
  void Refresh();
  void ApplyClicked();

  BrindleLogic logic_;
  std::array<QLineEdit*, 8> edits_{};
  QLabel* kindLabel_ = nullptr;
  ImageView* original_ = nullptr;
  ImageView* renewal_ = nullptr;
  QPushButton* next_ = nullptr;
};

}  // namespace quill::brindle

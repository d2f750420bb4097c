#include "editors/brindle/brindle_form.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace quill::brindle {

namespace {

// The window is laid out for a Japanese Gothic face at 12 pixels and its
// labels for a bold Mincho face at 16; the Noto CJK faces stand in on Linux.
QFont GothicFont() {
  QFont f;
  f.setFamilies({"MS PGothic", QString::fromUtf8("ＭＳ Ｐゴシック"), "Noto Sans CJK JP", "Noto Sans CJK"});
  f.setPixelSize(12);
  return f;
}

QFont MinchoFont() {
  QFont f;
  f.setFamilies({"MS PMincho", QString::fromUtf8("ＭＳ Ｐ明朝"), "Noto Serif CJK JP", "Noto Serif CJK",
                 "Noto Sans CJK JP"});
  f.setPixelSize(16);
  f.setBold(true);
  return f;
}

// The places are those of a face with its baseline 14 pixels below the top;
// taller faces move up so that the text still sits on that line. Labels stay
// above the other controls so that descenders are not cut off.
QLabel* MakeLabel(QWidget* parent, int x, int y, const char* text, const QColor& colour = Qt::black) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setFont(MinchoFont());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
  label->move(x, y - std::max(0, QFontMetrics(label->font()).ascent() - 14));
  label->adjustSize();
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, int x, int y, const std::string& text, bool readOnly) {
  auto* edit = new QLineEdit(QString::fromStdString(text), parent);
  edit->setGeometry(x, y, 49, 20);
  edit->setReadOnly(readOnly);
  return edit;
}

}  // namespace

void ImageView::SetImage(const QImage& image) {
  image_ = image;
  update();
}

void ImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;  // blank until a kind is shown
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
  if (!OnMouseDown) return;
  const QPoint at = event->position().toPoint();
  OnMouseDown(at.x(), at.y(), event->button() == Qt::LeftButton);
}

BrindleForm::BrindleForm() {
  setWindowTitle("Brindle");
  setFont(GothicFont());
  // Client area of a 502 x 426 window with a small tool caption and borders.
  resize(494, 400);

  logic_.Create();

  MakeLabel(this, 8, 8, "ORIGINAL-Image");
  original_ = new ImageView(this);
  original_->setGeometry(8, 24, ImageSide, ImageSide);
  MakeLabel(this, 176, 8, "RENEWAL-Image");
  renewal_ = new ImageView(this);
  renewal_->setGeometry(232, 24, ImageSide, ImageSide);
  renewal_->setCursor(Qt::CrossCursor);
  renewal_->OnMouseDown = [this](int x, int y, bool left) {
    logic_.ImageMouseDown(x, y, left);
    Refresh();
  };
  auto* bevel2 = new QFrame(this);
  bevel2->setFrameShape(QFrame::VLine);
  bevel2->setFrameShadow(QFrame::Sunken);
  bevel2->setGeometry(224, 24, 1, 313);

  struct Row {
    const char* label;
    int y;
    EditField field;
  };
  const Row rows[] = {{"HitPoint", 240, EditField::HitPoint},
                      {"Score", 264, EditField::Score},
                      {"1マスの幅", 288, EditField::CellWidth},
                      {"1マスの高", 312, EditField::CellHeight}};
  for (int r = 0; r < 4; ++r) {
    MakeLabel(this, 80, rows[r].y, rows[r].label);
    const int shown = 2 * r + 1, edited = 2 * r + 2;
    edits_[shown - 1] = MakeEdit(this, 160, rows[r].y, logic_.BoxText(shown), true);
    QLineEdit* edit = MakeEdit(this, 240, rows[r].y, logic_.BoxText(edited), false);
    edits_[edited - 1] = edit;
    const EditField field = rows[r].field;
    connect(edit, &QLineEdit::textChanged, this, [this, edit, field](const QString& text) {
      const QString whole = QString::fromStdString(logic_.EditChanged(field, text.toStdString()));
      if (whole != text) edit->setText(whole);  // raises the change once more, which finds it unchanged
    });
  }

  MakeLabel(this, 312, 240, "EnemyNo");
  kindLabel_ = MakeLabel(this, 392, 240, logic_.KindText().c_str());
  auto* bevel1 = new QFrame(this);
  bevel1->setFrameShape(QFrame::Box);
  bevel1->setFrameShadow(QFrame::Sunken);
  bevel1->setGeometry(304, 264, 161, 65);
  MakeLabel(this, 320, 272, "敵の種類を変える", Qt::black);
  auto* previous = new QPushButton(QString::fromUtf8("戻る"), this);
  previous->setGeometry(336, 296, 41, 25);
  connect(previous, &QPushButton::clicked, this, [this] {
    logic_.Previous();
    Refresh();
  });
  next_ = new QPushButton(QString::fromUtf8("次へ"), this);
  next_->setGeometry(384, 296, 41, 25);
  connect(next_, &QPushButton::clicked, this, [this] {
    logic_.Next();
    Refresh();
  });
  auto* apply = new QPushButton(QString::fromUtf8("適用する"), this);
  apply->setGeometry(384, 336, 97, 33);
  connect(apply, &QPushButton::clicked, this, [this] { ApplyClicked(); });

  const QColor maroon(0x80, 0x00, 0x00);
  MakeLabel(this, 8, 344, "一種類につき1つしかあたり判定は設定できません", maroon);
  MakeLabel(this, 8, 360, "RENEWAL画像を、左クリックで当たり判定の始点", maroon);
  MakeLabel(this, 152, 376, "右クリックで当たり判定の終点を設定します", maroon);
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) label->raise();
}

void BrindleForm::Refresh() {
  for (int i = 1; i <= 8; ++i) {
    const QString text = QString::fromStdString(logic_.BoxText(i));
    if (edits_[i - 1]->text() != text) edits_[i - 1]->setText(text);
  }
  kindLabel_->setText(QString::fromStdString(logic_.KindText()));
  kindLabel_->adjustSize();
  original_->SetImage(logic_.OriginalImage());
  renewal_->SetImage(logic_.RenewalImage());
}

void BrindleForm::ApplyClicked() {
  std::string error;
  // The information box only follows a write that stored every byte.
  if (logic_.Apply(&error)) {
    QMessageBox::information(this, "Brindle", QString::fromUtf8(AppliedText), QMessageBox::Ok);
  } else {
    QMessageBox::critical(this, "Brindle", QString::fromStdString(error), QMessageBox::Ok);
  }
}

}  // namespace quill::brindle

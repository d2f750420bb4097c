/*
 * Builds the window at fixed pixel positions and passes the user's actions to a LoftgridLogic,
 * which holds the stage, the box texts, the bar positions and the drawn views. A handler usually
 * changes the logic and then calls Refresh, which copies texts, bars and images back into the
 * controls, so text the logic has rewritten replaces what was typed. Refresh blocks signals while
 * it writes, which keeps that round trip from looping. Leaving an edit box is a separate path:
 * eventFilter turns the loss of focus into ExitBox. File actions run a dialog, hand the path to
 * the logic, refresh, and then report a failure.
 */
#include "editors/loftgrid/loftgrid_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/files.h"

namespace quill::loftgrid {

namespace {

// The form's face is a bold Japanese Mincho; the Noto CJK faces stand in on
// Linux.
QFont MinchoFont(int pixels) {
  QFont f;
  f.setFamilies({"MS PMincho", QString::fromUtf8("ＭＳ Ｐ明朝"), "Noto Serif CJK JP", "Noto Serif CJK",
                 "Noto Sans CJK JP"});
  // A size in pixels keeps the text in step with the fixed control positions at any screen
  // resolution.
  f.setPixelSize(pixels);
  f.setBold(true);
  return f;
}

const QColor Maroon(0x80, 0x00, 0x00);

QLabel* MakeLabel(QWidget* parent, int x, int y, const char* text, const QColor& colour = Qt::black,
                  int pixels = 13) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setFont(MinchoFont(pixels));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
  // Placed for a face whose ascent is 0.86 of its size; taller faces move up
  // so that the text still sits on that baseline.
  const int ascent = QFontMetrics(label->font()).ascent();
  // Adding 50 before the division rounds to the nearest pixel. At 13 pixels the sum is 1168 / 100
  // = 11, so a face with an ascent of 14 moves up by 3, while one with an ascent of 11 or less
  // stays at y.
  label->move(x, y - std::max(0, ascent - (pixels * 86 + 50) / 100));
  label->adjustSize();
  // The constructor raises the labels above the other controls, so a press on a label must pass
  // through to whatever it overlaps.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// Client area of the 686 x 538 window less its borders, caption and menu.
constexpr int ClientWidth = 678;
constexpr int ClientHeight = 488;

// The result is empty when there is no such folder; SaveClicked then puts the current directory in
// its place.
QString StageFolder() {
  // The dialogs start in ".STG" when such a folder is there.
  return DirectoryExists(".STG") ? QString::fromStdString(ResolvePath(".STG")) : QString();
}

constexpr const char* kStageFilter = "Stage File (*.STG *.stg)";

// The controls' names, in the order of Box.
constexpr std::array<const char*, static_cast<size_t>(Box::Count)> kBoxNames = {
    "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "ComboBox1"};

}  // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void ImageView::SetImage(const QImage& image) {
  // QImage shares its pixels, so this is cheap, and the logic's next drawing detaches its own copy
  // instead of changing this one. The repaint itself comes later, from the event loop.
  image_ = image;
  update();
}

void ImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;  // not drawn yet
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
  // The speed column sets no handler, so presses there do nothing. Where there is one, any button
  // other than the right counts as the left.
  if (!OnMouseDown) return;
  const QPoint at = event->position().toPoint();
  OnMouseDown(at.x(), at.y(), event->button() == Qt::RightButton);
}

// Creates the controls as children of the client widget, which owns them. Refresh uses the combo
// box, the bars and the views without a null check, so it may run only once all of them exist;
// here that is the last step.
LoftgridForm::LoftgridForm() {
  setWindowTitle("Form1");
  auto* client = new QWidget(this);
  client->setFont(MinchoFont(13));
  setCentralWidget(client);

  QMenu* file = menuBar()->addMenu("File");
  connect(file->addAction("OPEN"), &QAction::triggered, this, [this] { OpenClicked(); });
  connect(file->addAction("SAVE"), &QAction::triggered, this, [this] { SaveClicked(); });
  connect(file->addAction("New"), &QAction::triggered, this, [this] {
    logic_.New();
    Refresh();
  });
  QMenu* data = menuBar()->addMenu("Data");
  connect(data->addAction("MapClear"), &QAction::triggered, this, [this] {
    logic_.MapClear();
    Refresh();
  });
  connect(data->addAction("EnemyClear"), &QAction::triggered, this, [this] {
    logic_.EnemyClear();
    Refresh();
  });

  map_ = new ImageView(client);
  map_->setGeometry(0, 0, MapViewWidth, MapViewHeight);
  map_->OnMouseDown = [this](int x, int y, bool right) {
    logic_.MapMouseDown(x, y, right);
    Refresh();
  };
  sp_ = new ImageView(client);
  sp_->setGeometry(304, 0, SpColumnWidth, SpColumnHeight);
  palette_ = new ImageView(client);
  palette_->setGeometry(408, 80, PaletteSide, PaletteSide);
  palette_->OnMouseDown = [this](int x, int y, bool right) {
    logic_.PaletteMouseDown(x, y, right);
    Refresh();
  };

  struct BarPlace {
    Qt::Orientation orientation;
    int x, y, w, h, page;
  };
  const BarPlace barPlaces[3] = {{Qt::Vertical, 369, 16, 16, 377, 8},
                                 {Qt::Horizontal, 408, 64, 249, 16, 5},
                                 {Qt::Vertical, 392, 80, 16, 249, 5}};
  for (int i = 0; i < 3; ++i) {
    auto* bar = new QScrollBar(barPlaces[i].orientation, client);
    bar->setGeometry(barPlaces[i].x, barPlaces[i].y, barPlaces[i].w, barPlaces[i].h);
    bar->setPageStep(barPlaces[i].page);
    bar->setFocusPolicy(Qt::NoFocus);
    // The logic counts bars from 1. The handler captures this copy by value, because i has moved
    // on by the time the bar is used.
    const int number = i + 1;
    connect(bar, &QScrollBar::valueChanged, this, [this, number](int value) {
      logic_.SetBarPosition(number, value);
      Refresh();
    });
    bars_[static_cast<size_t>(i)] = bar;
  }

  auto makeEdit = [this, client](Box box, int x, int y, int w, bool readOnly = false) {
    auto* edit = new QLineEdit(QString::fromStdString(logic_.Text(box)), client);
    edit->setObjectName(kBoxNames[static_cast<size_t>(box)]);
    edit->setGeometry(x, y, w, 21);
    edit->setReadOnly(readOnly);
    edits_[static_cast<size_t>(box)] = edit;
    // textEdited fires for the user's typing but not for setText, so texts written by Refresh do
    // not come back here as input.
    connect(edit, &QLineEdit::textEdited, this, [this, box](const QString& text) {
      logic_.TypeText(box, text.toStdString());
      Refresh();
    });
    edit->installEventFilter(this);
    return edit;
  };

  auto* setMode = new QPushButton("SetMode", client);
  setMode->setGeometry(392, 0, 73, 25);
  connect(setMode, &QPushButton::clicked, this, [this] {
    logic_.SetModeClick();
    Refresh();
  });
  makeEdit(Box::Edit3, 480, 0, 153, true);
  auto* partsData = new QPushButton("PartsData", client);
  partsData->setGeometry(392, 32, 75, 25);
  connect(partsData, &QPushButton::clicked, this, [this] { PartsDataClicked(); });
  makeEdit(Box::Edit1, 480, 32, 193);
  makeEdit(Box::Edit6, 608, 328, 49);

  MakeLabel(client, 440, 336, "Enemy Nomber", Qt::black, 19);
  combo_ = new QComboBox(client);
  combo_->setObjectName(kBoxNames[static_cast<size_t>(Box::ComboBox1)]);
  combo_->setEditable(true);
  // Pressing Enter must not add the typed number to the list.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  for (int n : EnemyNumberList) combo_->addItem(QString::number(n));
  combo_->lineEdit()->setMaxLength(ComboMaxLength);
  // This follows the addItem calls because the first item added becomes current and would replace
  // the text.
  combo_->setEditText(QString::fromStdString(logic_.Text(Box::ComboBox1)));
  combo_->setGeometry(440, 352, 129, 21);
  connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    logic_.TypeText(Box::ComboBox1, text.toStdString());
    Refresh();
  });
  // Picking an entry from the list does not emit textEdited, so it needs a connection of its own.
  connect(combo_, &QComboBox::textActivated, this, [this](const QString& text) {
    logic_.TypeText(Box::ComboBox1, text.toStdString());
    Refresh();
  });

  MakeLabel(client, 392, 384, "GotoLine");
  makeEdit(Box::Edit2, 456, 384, 49);
  makeEdit(Box::Edit8, 520, 384, 49);
  MakeLabel(client, 456, 408, "from");
  MakeLabel(client, 520, 407, "to");
  MakeLabel(client, 272, 400, "SpeedAdd");
  // A sign typed alone turns into 0 at once, so it goes in front of the digits.
  const QString signHint = QString::fromUtf8("-5 は、5 を入力してから先頭に - を入れます");
  makeEdit(Box::Edit5, 344, 400, 49)->setToolTip(signHint);
  makeEdit(Box::Edit7, 0, 400, 81);
  linkPart_ = new QCheckBox("LinkPart", client);
  linkPart_->setGeometry(120, 408, 97, 17);
  connect(linkPart_, &QCheckBox::toggled, this, [this](bool on) { logic_.SetLinkPart(on); });
  MakeLabel(client, 272, 424, "SpeedAddの加速は+5、減速は-5というように入力してください", Maroon);
  MakeLabel(client, 272, 440, "SpeedAddの122/123/124/125はメッセージイベントです", Maroon);
  MakeLabel(client, 8, 432, "BackGroundScrollSpeed");
  makeEdit(Box::Edit4, 0, 448, 105)->setToolTip(signHint);
  MakeLabel(client, 8, 472, "0は固定,100はMapSpeedと同じ,-100はMapSpeedの半分", Maroon);

  // Labels stay above the other controls so that no descender is cut off.
  for (QLabel* label : client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) label->raise();
  client->setFixedSize(ClientWidth, ClientHeight);
  Refresh();
}

// Runs the box's exit step when the focus really moves to another control. A menu does not count
// as leaving, which is why LoftgridLogic::Save finishes a pending path itself. The event is still
// passed on, so the edit box handles its loss of focus as usual.
bool LoftgridForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // A menu or another window taking over leaves the focus where it was.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      for (size_t i = 0; i < edits_.size(); ++i) {
        if (edits_[i] == watched) {
          // edits_ is indexed by Box, so the position found is the box's identity.
          logic_.ExitBox(static_cast<Box>(i));
          Refresh();
          break;
        }
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Makes the controls match the logic. Handlers call it after a change, including one that failed,
// since the logic may have changed part of its state by then.
void LoftgridForm::Refresh() {
  for (size_t i = 0; i < edits_.size(); ++i) {
    QLineEdit* edit = edits_[i];
    // The slot of ComboBox1 stays null; that box is handled below.
    if (!edit) continue;
    const QString text = QString::fromStdString(logic_.Text(static_cast<Box>(i)));
    // setText moves the cursor to the end, so an unchanged text is left alone; otherwise typing in
    // the middle of a text would throw the cursor about.
    if (edit->text() != text) {
      const QSignalBlocker block(edit);
      edit->setText(text);
    }
  }
  const QString comboText = QString::fromStdString(logic_.Text(Box::ComboBox1));
  if (combo_->currentText() != comboText) {
    const QSignalBlocker block(combo_);
    // The combo box and its line edit emit signals separately, so both are blocked.
    const QSignalBlocker blockEdit(combo_->lineEdit());
    combo_->setEditText(comboText);
  }
  for (int i = 0; i < 3; ++i) {
    QScrollBar* bar = bars_[static_cast<size_t>(i)];
    const ScrollBar& state = logic_.Bar(i + 1);
    // Without the block, setRange could pull the value into the new range and send that passing
    // position to the logic before setValue puts in the real one.
    const QSignalBlocker block(bar);
    bar->setRange(state.Min, state.Max);
    bar->setValue(state.Position);
  }
  map_->SetImage(logic_.MapImage());
  sp_->SetImage(logic_.SpImage());
  palette_->SetImage(logic_.PaletteImage());
}

void LoftgridForm::ShowError(const std::string& error) {
  QMessageBox::critical(this, "Loftgrid", QString::fromStdString(error), QMessageBox::Ok);
}

bool LoftgridForm::OpenFile(const QString& path, bool quiet) {
  std::string error;
  const bool ok = logic_.Open(path.toStdString(), &error);
  // Needed on failure too: a stage whose parts picture cannot be read has already replaced the old
  // one. It also comes before the message box, so the window behind it is up to date.
  Refresh();
  if (!ok) {
    if (quiet) {
      std::fprintf(stderr, "loftgrid: %s\n", error.c_str());
    } else {
      ShowError(error);
    }
  }
  return ok;
}

void LoftgridForm::OpenClicked() {
  const QString path =
      QFileDialog::getOpenFileName(this, "Open Stage File ", StageFolder(), kStageFilter);
  if (path.isEmpty()) return;
  OpenFile(path, false);
}

// The dialog is made once and kept, with the form as its parent and owner.
QFileDialog& LoftgridForm::SaveDialog1() {
  if (!saveDialog1_) {
    saveDialog1_ = new QFileDialog(this, "SAVE AS Stage File", QString(), kStageFilter);
    saveDialog1_->setObjectName("SaveDialog1");
    saveDialog1_->setAcceptMode(QFileDialog::AcceptSave);
    // The file is written under exactly the name given, with no extension
    // added, and an existing one is replaced without a question.
    saveDialog1_->setOption(QFileDialog::DontConfirmOverwrite);
  }
  return *saveDialog1_;
}

void LoftgridForm::SaveClicked() {
  QFileDialog& dialog = SaveDialog1();
  const QString folder = StageFolder();
  // Set again for every save, so browsing elsewhere last time does not change where the dialog
  // starts.
  dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  if (path.isEmpty()) return;
  std::string error;
  const bool ok = logic_.Save(path.toStdString(), &error);
  Refresh();
  if (!ok) ShowError(error);
}

void LoftgridForm::PartsDataClicked() {
  const QString path = QFileDialog::getOpenFileName(this, "Open Perts BMP-File", QString(), "BMP File (*.bmp *.BMP)");
  if (path.isEmpty()) return;
  std::string error;
  const bool ok = logic_.PartsDataChosen(path.toStdString(), &error);
  // The chosen name goes into the path box even when the picture cannot be read, so the window is
  // refreshed in both cases.
  Refresh();
  if (!ok) ShowError(error);
}

}  // namespace quill::loftgrid

/*
 * Keeps the state of the stage being edited and draws its views into images, without touching a
 * widget. Box texts, bar positions and mouse presses come in, change Stage or the selection, and
 * lead to a redraw. Box texts form a chain: SetText stores a changed text and calls Changed, whose
 * handler may update Stage and set a cleaned text, until a text comes out unchanged. DrawMapView
 * belongs to that chain, as it sets the boxes showing the selected cell and its speed. After a
 * parts picture is loaded, the part counts are set before drawing, since part numbers are split by
 * them.
 */
#include "editors/loftgrid/loftgrid_logic.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdint>

#include "editors/common/picture_file.h"
#include "platform/files.h"

namespace quill::loftgrid {

namespace {

constexpr int ViewRows = 8;
// A chain of change events ends after a few steps because rewritten texts
// are unchanged; this only stops a runaway should that ever break.
constexpr int MaxChangeDepth = 16;

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

QFont ViewFont(int pixels) {
  QFont f;
  f.setFamilies({"DejaVu Sans", "Noto Sans CJK JP", "Noto Sans"});
  f.setPixelSize(pixels);
  return f;
}

// Copies the 50 x 50 cell whose top left corner is (sx, sy) in the picture;
// what lies outside the picture stays as the target was.
void CopyCell(QPainter& painter, const QImage& from, int sx, int sy, int w, int h, int tx, int ty) {
  // Clipping copes with a picture that ends inside the cell: in one 120 pixels wide, a cell
  // starting at 100 copies 20 columns. A null picture has an empty rectangle, so nothing is drawn.
  const QRect source = QRect(sx, sy, w, h).intersected(from.rect());
  if (source.isEmpty()) return;
  painter.drawImage(QPoint(tx + source.x() - sx, ty + source.y() - sy), from, source);
}

// Text on a white ground, its top left corner at (x, y).
void TextOnWhite(QPainter& painter, int x, int y, const QString& text) {
  const QFontMetrics metrics(painter.font());
  const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
  painter.fillRect(box, White);
  painter.setPen(Black);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

// Reads a whole decimal number with an optional sign. Empty text, a sign alone, a stray character
// or a value outside 32 bits gives 0, so callers cannot tell these from a typed 0.
int32_t ParseNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Checked at every digit, so a long text cannot overflow value. 2147483648 itself passes here
    // because it is valid after a minus; without one, the INT32_MAX test below turns it into 0.
    if (value > INT64_C(2147483648)) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

std::string CutTo255(const std::string& text) {
  if (text.size() <= 255) return text;
  // Byte 255 is the first one dropped. If a three-byte character starts at byte 254, byte 255 is a
  // continuation, n steps back to 254 and the whole character goes.
  size_t n = 255;
  // Step back over continuation bytes so the last character stays whole.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// The boxes' texts from the form, in the order of Box.
LoftgridLogic::LoftgridLogic()
    : texts_{"None", "0", MapModeText, "Edit4", "0", "Edit6", "Edit7", "0", "10"} {
  bars_[0] = ScrollBar{0, StageRowCount, StageRowCount};
  ClearStageData();
}

// A speed of 0 is stored as the bias, not as a zero byte. The picture name and the GotoLine range
// are left as they are.
void LoftgridLogic::ClearStageData() {
  Stage.MapParts.fill(0);
  Stage.EnemyNumbers.fill(0);
  Stage.SpeedAdd.fill(SpeedAddBias);
}

void LoftgridLogic::SetText(Box box, const std::string& text) {
  std::string& current = texts_[static_cast<size_t>(box)];
  // This test ends the chain. Typing "007" in Edit2 stores "007", the handler sets "7", its own
  // handler sets "7" again, and that call returns here.
  if (current == text) return;
  current = text;
  Changed(box);
}

void LoftgridLogic::Changed(Box box) {
  if (changeDepth_ >= MaxChangeDepth) return;
  ++changeDepth_;
  switch (box) {
    case Box::Edit2:
      GotoLineExit(Box::Edit2, Stage.GotoLineFrom);
      break;
    case Box::Edit8:
      GotoLineExit(Box::Edit8, Stage.GotoLineTo);
      break;
    case Box::Edit5:
      StoreSpeedAdd(true);
      break;
    case Box::Edit4:
      Edit4Change();
      break;
    case Box::ComboBox1:
      ComboBox1Change();
      break;
    default:
      break;
  }
  --changeDepth_;
}

void LoftgridLogic::TypeText(Box box, const std::string& text) {
  // Typing a path changes only the box; the stage takes the name in Edit1Exit. The flag lets Save
  // notice that this has not happened yet.
  if (box == Box::Edit1) edit1Pending_ = true;
  SetText(box, box == Box::ComboBox1 ? text.substr(0, ComboMaxLength) : text);
}

void LoftgridLogic::ExitBox(Box box) {
  switch (box) {
    case Box::Edit1:
      Edit1Exit();
      break;
    case Box::Edit2:
      GotoLineExit(Box::Edit2, Stage.GotoLineFrom);
      break;
    case Box::Edit8:
      GotoLineExit(Box::Edit8, Stage.GotoLineTo);
      break;
    case Box::Edit5:
      StoreSpeedAdd(false);
      break;
    default:
      break;
  }
}

void LoftgridLogic::Edit1Exit() {
  Stage.PartsFileName.Set(CutTo255(Text(Box::Edit1)));
  edit1Pending_ = false;
}

// Negative or unreadable input becomes 0, and the box is rewritten to show the number that was
// read.
void LoftgridLogic::GotoLineExit(Box box, uint16_t& field) {
  const int32_t v = std::max(ParseNumber(Text(box)), 0);
  SetText(box, std::to_string(v));
  field = static_cast<uint16_t>(v);
}

// The speed change of the selected row; values outside a signed byte's
// -127 to 127 count as 0.
void LoftgridLogic::StoreSpeedAdd(bool rewrite) {
  int32_t v = ParseNumber(Text(Box::Edit5));
  if (v < -127 || v > 127) v = 0;
  // The bias lets a signed change fit an unsigned byte; DrawMapView takes 127 off again for
  // display.
  Stage.SpeedAdd[static_cast<size_t>(MapRow)] = static_cast<uint8_t>(v + SpeedAddBias);
  if (rewrite) SetText(Box::Edit5, std::to_string(v));
  DrawMapView();
}

void LoftgridLogic::Edit4Change() {
  int32_t v = ParseNumber(Text(Box::Edit4));
  if (v < -127 || v > 127) v = 0;
  // The last row's entry holds the background scroll speed, so selecting that row shows the same
  // byte in Edit5.
  Stage.SpeedAdd[StageRowCount - 1] = static_cast<uint8_t>(v + SpeedAddBias);
  SetText(Box::Edit4, std::to_string(v));
  DrawMapView();
}

void LoftgridLogic::ComboBox1Change() { SetText(Box::ComboBox1, std::to_string(ParseNumber(Text(Box::ComboBox1)))); }

void LoftgridLogic::SetBarPosition(int number, int position) {
  // Bars are numbered from 1, and at() throws for a number without a bar. A position equal to the
  // current one causes no redraw, so callers that need one must draw themselves.
  ScrollBar& bar = bars_.at(static_cast<size_t>(number - 1));
  position = std::clamp(position, bar.Min, bar.Max);
  if (position == bar.Position) return;
  bar.Position = position;
  if (number == 1) {
    DrawMapView();
  } else {
    DrawPartsView();
  }
}

void LoftgridLogic::SetBarMax(int number, int max) {
  ScrollBar& bar = bars_.at(static_cast<size_t>(number - 1));
  // The new limit is stored first because SetBarPosition clamps against it.
  bar.Max = std::max(max, bar.Min);
  if (bar.Position > bar.Max) SetBarPosition(number, bar.Max);
}

void LoftgridLogic::SetModeClick() {
  // In mode 1 a press on the map sets parts, in mode 0 enemy numbers.
  if (SettingMode == 0) {
    SettingMode = 1;
    SetText(Box::Edit3, MapModeText);
  } else {
    SettingMode = 0;
    SetText(Box::Edit3, EnemyModeText);
  }
}

bool LoftgridLogic::LoadPartsBitmap(const std::string& name, std::string* error) {
  // The old picture is dropped before reading, so after a failure no parts are drawn. The part
  // counts are not touched here.
  partsBitmap_ = QImage();
  std::string why = "no picture is named";
  QImage picture;
  if (!name.empty()) picture = editors::ReadBmpWithin(ResolvePath(name), editors::GamePictureLimits, &why);
  if (picture.isNull()) {
    if (error) *error = "Cannot read the parts picture \"" + name + "\": " + why + ".";
    return false;
  }
  partsBitmap_ = picture.convertToFormat(QImage::Format_RGB32);
  return true;
}

// Call this after loading a picture. The palette shows 5 cells each way, so 8 columns give a limit
// of 3, where columns 3 to 7 are in view; 5 or fewer need no scrolling.
void LoftgridLogic::SetCountsAndBars() {
  PartsColumns = static_cast<uint8_t>(PartsCount(partsBitmap_.width()));
  PartsRows = static_cast<uint8_t>(PartsCount(partsBitmap_.height()));
  SetBarPosition(2, 0);
  SetBarPosition(3, 0);
  SetBarPosition(1, StageRowCount);
  SetBarMax(2, PartsColumns >= 6 ? PartsColumns - 5 : 0);
  SetBarMax(3, PartsRows >= 6 ? PartsRows - 5 : 0);
}

bool LoftgridLogic::PartsDataChosen(const std::string& path, std::string* error) {
  const std::string name = CutTo255(path);
  edit1Pending_ = false;
  // The name is stored before the picture is read and stays even if reading fails.
  SetText(Box::Edit1, name);
  Stage.PartsFileName.Set(name);
  if (!LoadPartsBitmap(name, error)) return false;
  SetCountsAndBars();
  DrawPartsView();
  DrawMapView();
  return true;
}

void LoftgridLogic::PaletteMouseDown(int x, int y, bool rightButton) {
  // With 50 pixel cells, a press at x = 120 and bar 2 at 3 selects column 2 + 3 = 5. If the row is
  // 1 and the picture has 8 columns, the part is 1 * 8 + 5 = 13.
  PaletteCol = static_cast<uint8_t>(std::max(x, 0) / PartCellSize + Bar(2).Position);
  PaletteRow = static_cast<uint8_t>(std::max(y, 0) / PartCellSize + Bar(3).Position);
  if (PartsColumns > 0 && PaletteCol > PartsColumns - 1) PaletteCol = static_cast<uint8_t>(PartsColumns - 1);
  if (PartsRows > 0 && PaletteRow > PartsRows - 1) PaletteRow = static_cast<uint8_t>(PartsRows - 1);
  if (rightButton) {
    // A right press ties this palette cell to the selected map cell; MapMouseDown measures linked
    // parts from that pair.
    AnchorPaletteCol = PaletteCol;
    AnchorPaletteRow = PaletteRow;
    AnchorMapCol = MapCol;
    AnchorMapRow = MapRow;
  }
  DrawPartsView();
  CurrentPart = static_cast<uint8_t>(PaletteRow * PartsColumns + PaletteCol);
  SetText(Box::Edit6, std::to_string(CurrentPart));
}

void LoftgridLogic::MapMouseDown(int x, int y, bool rightButton) {
  MapCol = std::min(std::max(x, 0) / PartCellSize, StageColumnCount - 1);
  // Rows count upward while y grows downward. With the bar at 500, a press at y = 120 falls in
  // band 2 and selects row 519 - 2 - 500 = 17. DrawMapView uses the same formula, and the two must
  // stay in step.
  MapRow = std::min(519 - std::max(y, 0) / PartCellSize - Bar(1).Position, StageRowCount - 1);
  MapRow = std::max(MapRow, 0);
  if (SettingMode == 1) {
    if (rightButton) {
      // A right press picks up the part under the pointer, so the store below writes back the same
      // value. Enemy numbers work alike through the combo box.
      CurrentPart = Stage.Part(MapCol, MapRow);
      DrawPartsView();
    }
    Stage.Part(MapCol, MapRow) = CurrentPart;
    DrawMapView();
  } else {
    if (rightButton) SetText(Box::ComboBox1, std::to_string(Stage.Enemy(MapCol, MapRow)));
    Stage.Enemy(MapCol, MapRow) = static_cast<uint8_t>(ParseNumber(Text(Box::ComboBox1)));
    DrawMapView();
  }
  if (linkPart_ && SettingMode == 1) {
    // The palette cell keeps the same offset from its anchor as the map cell has from its own.
    // With anchors at palette (2, 3) and map (4, 10), a press on map (5, 9) takes palette column
    // 3, row 4. This part replaces the one stored above.
    int c = AnchorPaletteCol + (MapCol - AnchorMapCol);
    int r = AnchorPaletteRow + (AnchorMapRow - MapRow);  // map rows count upward
    c = std::max(std::min(c, PartsColumns - 1), 0);
    r = std::max(std::min(r, PartsRows - 1), 0);
    PaletteCol = static_cast<uint8_t>(c);
    PaletteRow = static_cast<uint8_t>(r);
    CurrentPart = static_cast<uint8_t>(r * PartsColumns + c);
    DrawPartsView();
    Stage.Part(MapCol, MapRow) = CurrentPart;
    DrawMapView();
  }
}

void LoftgridLogic::MapClear() {
  Stage.MapParts.fill(0);
  // Clearing the map also resets the row speeds, including the scroll speed in the last row;
  // enemies stay.
  Stage.SpeedAdd.fill(SpeedAddBias);
  DrawMapView();
}

void LoftgridLogic::EnemyClear() {
  Stage.EnemyNumbers.fill(0);
  DrawMapView();
}

bool LoftgridLogic::Open(const std::string& path, std::string* error) {
  // Reading into a local keeps the current stage intact when the file cannot be read.
  TStageData read;
  if (!ReadStageFile(path, read, error)) return false;
  Stage = read;
  edit1Pending_ = false;
  SetText(Box::Edit1, Stage.PartsFileName.Str());
  SetText(Box::Edit2, std::to_string(Stage.GotoLineFrom));
  SetText(Box::Edit8, std::to_string(Stage.GotoLineTo));
  // Without its picture the counts and views stay as they were until the
  // next redraw.
  if (!LoadPartsBitmap(Stage.PartsFileName.Str(), error)) return false;
  SetCountsAndBars();
  DrawMapView();
  DrawPartsView();
  return true;
}

bool LoftgridLogic::Save(const std::string& path, std::string* error) {
  // A menu leaves the focus in the path box, so its exit has not run yet.
  if (edit1Pending_) Edit1Exit();
  return WriteStageFile(path, Stage, error);
}

void LoftgridLogic::New() {
  // The part counts, bar positions and selected cells survive this.
  ClearStageData();
  partsBitmap_ = QImage();
  DrawMapView();
  DrawPartsView();
  Stage.PartsFileName.Set("None");
  // The path box shows what the stage now holds.
  edit1Pending_ = false;
  SetText(Box::Edit1, "None");
}

void LoftgridLogic::DrawPartsView() {
  if (paletteImage_.isNull()) paletteImage_ = QImage(PaletteSide, PaletteSide, QImage::Format_RGB32);
  paletteImage_.fill(Black);
  QPainter painter(&paletteImage_);
  const int col0 = Bar(2).Position, row0 = Bar(3).Position;
  CopyCell(painter, partsBitmap_, col0 * PartCellSize, row0 * PartCellSize, PaletteSide, PaletteSide, 0, 0);
  // The selected cell is marked at its top left corner and the anchor at its bottom right, so both
  // show when they are the same cell. Marks scrolled out of view fall outside the image.
  painter.fillRect((PaletteCol - col0) * PartCellSize, (PaletteRow - row0) * PartCellSize, 10, 10, White);
  painter.fillRect((AnchorPaletteCol - col0) * PartCellSize + 40, (AnchorPaletteRow - row0) * PartCellSize + 40, 10,
                   10, White);
  painter.setPen(QPen(QColor(White), 0));
  // The end point of each line is left out.
  for (int k = 0; k <= 5; ++k) painter.drawLine(0, 50 * k, PaletteSide - 1, 50 * k);
  for (int k = 0; k <= 5; ++k) painter.drawLine(50 * k, 0, 50 * k, PaletteSide - 1);
}

void LoftgridLogic::DrawMapView() {
  if (mapImage_.isNull()) {
    mapImage_ = QImage(MapViewWidth, MapViewHeight, QImage::Format_RGB32);
    spImage_ = QImage(SpColumnWidth, SpColumnHeight, QImage::Format_RGB32);
  }
  mapImage_.fill(Black);
  spImage_.fill(White);
  // Text needs the font system, which exists only with an application.
  const bool text = qGuiApp != nullptr;
  {
    // Both painters must end with this block: the SetText calls after it can enter DrawMapView
    // again, and an image takes one painter at a time.
    QPainter map(&mapImage_);
    QPainter sp(&spImage_);
    if (text) {
      map.setFont(ViewFont(16));
      sp.setFont(ViewFont(11));
    }
    const int p = Bar(1).Position;
    for (int band = 0; band < ViewRows; ++band) {
      // A higher bar position shows lower rows: at 500 the bands run from row 19 down to 12. Bands
      // beyond either end of the stage stay blank.
      const int r = 519 - p - band;
      if (r > StageRowCount - 1 || r < 0) continue;
      const int y = band * PartCellSize;
      if (text)
        TextOnWhite(sp, 0, y + 15,
                    QString::fromStdString("SP : " + std::to_string(Stage.SpeedAdd[static_cast<size_t>(r)] - 127)));
      for (int c = 0; c < StageColumnCount; ++c) {
        // A picture too narrow for one column has no parts to show.
        if (PartsColumns > 0) {
          // The stage keeps just a part number, so its place depends on the picture's width: with
          // 8 columns, part 13 is column 5, row 1.
          const int part = Stage.Part(c, r);
          CopyCell(map, partsBitmap_, part % PartsColumns * PartCellSize, part / PartsColumns * PartCellSize,
                   PartCellSize, PartCellSize, PartCellSize * c, y);
        }
        const int enemy = Stage.Enemy(c, r);
        if (enemy != 0 && text) TextOnWhite(map, PartCellSize * c + 20, y + 20, QString::number(enemy));
      }
    }
    map.fillRect(MapCol * PartCellSize, (519 - MapRow - p) * PartCellSize, 10, 10, White);
  }
  // These follow the selected cell even when it is scrolled out of view.
  SetText(Box::Edit7, std::to_string(MapCol) + " , " + std::to_string(MapRow));
  SetText(Box::Edit5, std::to_string(Stage.SpeedAdd[static_cast<size_t>(MapRow)] - 127));
  SetText(Box::Edit4, std::to_string(Stage.SpeedAdd[StageRowCount - 1] - 127));
}

}  // namespace quill::loftgrid

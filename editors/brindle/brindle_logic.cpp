/*
 * Holds one set of built-in enemy values and one edited set, and moves the edited one between
 * memory, the data file and two preview pictures. Create fills the built-in table first, then
 * takes the edited set from the file or from that table, and loads the sheets last. EditChanged
 * and ImageMouseDown write into the edited set at currentKind_; ShowEnemy turns both sets into box
 * texts and pictures, which the form then reads back. Hit boxes are edited as corners but stored
 * as offset and size, so saving and loading convert between the two through EnemySet.
 */
#include "editors/brindle/brindle_logic.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "editors/brindle/brindle_path.h"
#include "editors/common/picture_file.h"
#include "formats/file_io.h"

namespace quill::brindle {

namespace {

constexpr QRgb FrameColour = qRgb(255, 136, 136);
constexpr QRgb Background = qRgb(255, 255, 255);
constexpr QRgb OutsideSheet = qRgb(0, 0, 0);  // black is the sheets' transparent colour
constexpr editors::PictureLimits SheetLimits{SheetWidth, SheetMaxHeight, int64_t{SheetWidth} * SheetMaxHeight};

// The error_code overload turns a failed lookup into false instead of an exception. A directory of
// that name also gives false.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// True for a directory as well as a file, so Create writes the defaults only when it finds nothing
// under the name.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

// Accepts leading blanks, one sign and then digits to the very end: " -12" gives -12, while "12 ",
// "1.5" and "-" give 0. Numbers outside 32 bits also give 0 and are not clamped.
int32_t ParseWholeNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    value = value * 10 + (text[i] - '0');
    // Checked at each digit so that the next multiplication cannot overflow 64 bits. One more than
    // INT32_MAX is let through because "-2147483648" has that magnitude; the test after the sign
    // is applied rejects it when positive.
    if (value > int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

BrindleLogic::BrindleLogic() {
  // Every sheet exists, empty, from the start, whatever creation does later.
  for (QImage& sheet : sheets_) sheet = QImage();
}

// The kind is used directly as the slot index, and at() throws for a kind outside the arrays.
void BrindleLogic::SetOriginalEnemy(int kind, int32_t cellWidth, int32_t cellHeight, int32_t hitLeft, int32_t hitTop,
                                    int32_t hitRight, int32_t hitBottom, int32_t hitPoint, int32_t score,
                                    int32_t bitmapIndex, int32_t cellIndex) {
  const auto k = static_cast<size_t>(kind);
  Original.CellWidth.at(k) = cellWidth;
  Original.CellHeight.at(k) = cellHeight;
  Original.HitLeft.at(k) = hitLeft;
  Original.HitTop.at(k) = hitTop;
  Original.HitRight.at(k) = hitRight;
  Original.HitBottom.at(k) = hitBottom;
  Original.HitPoint.at(k) = hitPoint;
  Original.Score.at(k) = score;
  Original.BitmapIndex.at(k) = bitmapIndex;
  Original.CellIndex.at(k) = cellIndex;
}

// Needs the Original table filled beforehand. The sheet and cell indices have no edited
// counterpart; ShowEnemy takes them from Original for both pictures.
void BrindleLogic::ResetRenewalToOriginal() {
  Renewal.CellWidth = Original.CellWidth;
  Renewal.CellHeight = Original.CellHeight;
  Renewal.HitLeft = Original.HitLeft;
  Renewal.HitTop = Original.HitTop;
  Renewal.HitRight = Original.HitRight;
  Renewal.HitBottom = Original.HitBottom;
  Renewal.HitPoint = Original.HitPoint;
  Renewal.Score = Original.Score;
}

void BrindleLogic::Create() {
  errors_.clear();
  // Kind 0 reads: cell 60 x 40, hit box from (5, 5) to (55, 35), 10 hit points, score 200, sheet
  // index 0 (Enemy1.bmp), cell 0. Several kinds can share a sheet: 2, 3, 4 and 14 are cells 0, 1,
  // 2 and 4 of sheet index 1.
  SetOriginalEnemy(0, 60, 40, 5, 5, 55, 35, 10, 200, 0, 0);
  SetOriginalEnemy(1, 60, 40, 5, 5, 55, 35, 10, 150, 0, 1);
  SetOriginalEnemy(2, 100, 100, 10, 10, 90, 90, 100, 800, 1, 0);
  SetOriginalEnemy(3, 100, 100, 10, 10, 90, 90, 100, 800, 1, 1);
  SetOriginalEnemy(4, 100, 100, 10, 10, 90, 90, 80, 700, 1, 2);
  SetOriginalEnemy(5, 70, 60, 10, 15, 60, 45, 10, 400, 2, 3);
  SetOriginalEnemy(6, 150, 86, 5, 20, 145, 66, 75, 500, 3, 0);
  SetOriginalEnemy(7, 50, 50, 0, 0, 50, 50, 5, 150, 4, 0);
  SetOriginalEnemy(8, 50, 50, 0, 0, 50, 50, 15, 550, 5, 0);
  SetOriginalEnemy(9, 50, 50, 0, 0, 50, 50, 25, 250, 6, 0);
  SetOriginalEnemy(10, 50, 50, 5, 5, 45, 45, 80, 300, 7, 0);
  SetOriginalEnemy(11, 50, 50, 5, 5, 45, 45, 35, 200, 8, 0);
  SetOriginalEnemy(12, 50, 50, 5, 5, 45, 45, 100, 400, 9, 0);
  SetOriginalEnemy(13, 146, 134, 20, 20, 126, 114, 2500, 2000, 10, 0);
  SetOriginalEnemy(14, 100, 100, 10, 10, 90, 90, 300, 800, 1, 4);
  SetOriginalEnemy(15, 50, 50, 0, 0, 50, 50, 15, 650, 11, 1);
  SetOriginalEnemy(16, 50, 50, 0, 0, 50, 50, 50, 400, 12, 0);
  SetOriginalEnemy(17, 64, 64, 0, 0, 64, 64, 800, 1500, 13, 0);

  std::string error;
  if (Exists(ResolveName(DataFileName))) {
    if (!LoadEnemySetData(&error)) {
      // A file we cannot take is left alone; editing starts from the
      // defaults, and only an explicit apply replaces it, keeping a copy.
      ResetRenewalToOriginal();
      errors_.push_back(error + "; the built-in values are used, and applying them keeps the file as " +
                        BadCopyName(ResolveName(DataFileName)));
    }
  } else {
    // The reset must come before the save, which encodes Renewal and would otherwise write
    // whatever it held.
    ResetRenewalToOriginal();
    if (!SaveEnemySetData(&error)) errors_.push_back(error);
  }
  LoadSheets();
}

void BrindleLogic::LoadSheets() {
  for (int i = 1; i <= SheetCount; ++i) {
    QImage& sheet = sheets_[static_cast<size_t>(i - 1)];
    const std::string name = "Enemy" + std::to_string(i) + ".bmp";
    // Both places are tried even when the first succeeds, so a readable picture in the bmp folder
    // replaces one found under the bare name. An unreadable one is reported and leaves the earlier
    // picture in place. When neither exists nothing is reported, and the null sheet shows as black
    // cells.
    for (const std::string& spelled : {name, "..\\bmp\\" + name}) {
      const std::string path = ResolveName(spelled);
      if (!IsFile(path)) continue;
      std::string why;
      const QImage loaded = editors::ReadBmpWithin(path, SheetLimits, &why);
      if (loaded.isNull()) {
        errors_.push_back("cannot read the sheet " + path + ": " + why);
        continue;
      }
      // DrawKind reads scan lines as QRgb values, which needs this 32-bit format whatever the
      // depth of the file.
      sheet = loaded.convertToFormat(QImage::Format_RGB32);
    }
  }
}

// Copies every slot of Renewal into EnemySet before encoding, so EnemySet holds the new values
// even when the write then fails.
bool BrindleLogic::SaveEnemySetData(std::string* error) {
  for (size_t s = 0; s < EnemySlotCount; ++s) {
    const THitCorners corners{Renewal.HitLeft[s], Renewal.HitTop[s], Renewal.HitRight[s], Renewal.HitBottom[s]};
    EnemySet.CellWidth[s] = Renewal.CellWidth[s];
    EnemySet.CellHeight[s] = Renewal.CellHeight[s];
    CornersToStored(corners, Renewal.CellWidth[s], Renewal.CellHeight[s], EnemySet.HitOffsetX[s],
                    EnemySet.HitOffsetY[s], EnemySet.HitWidth[s], EnemySet.HitHeight[s]);
    EnemySet.HitPoint[s] = Renewal.HitPoint[s];
    EnemySet.Score[s] = Renewal.Score[s];
  }
  const std::vector<uint8_t> bytes = EncodeEnemySetData(EnemySet);
  // Tested before the file is touched, so a wrong size leaves the stored data as it was.
  if (bytes.size() != EnemySetDataSize) {
    if (error) *error = "the enemy data does not encode to 640 bytes";
    return false;
  }
  const std::string path = ResolveName(DataFileName);
  std::string why;
  // A file that could not be read is kept beside it before it is replaced.
  const auto readable = [&path] {
    // Decoded into a throwaway so that the check does not overwrite the EnemySet being saved.
    TEnemySetData ignored;
    return ReadEnemySetFile(path, ignored);
  };
  if (!WriteFileAtomic(path, bytes.data(), bytes.size(), &why, readable)) {
    if (error) *error = "cannot store the enemy data: " + why;
    return false;
  }
  return true;
}

bool BrindleLogic::LoadEnemySetData(std::string* error) {
  const std::string path = ResolveName(DataFileName);
  TEnemySetData data;
  // Reading goes into a local first; on failure both EnemySet and Renewal keep their values, and
  // Create falls back to the defaults.
  if (!ReadEnemySetFile(path, data, error)) return false;
  EnemySet = data;
  for (size_t s = 0; s < EnemySlotCount; ++s) {
    Renewal.CellWidth[s] = EnemySet.CellWidth[s];
    Renewal.CellHeight[s] = EnemySet.CellHeight[s];
    // The conversion depends on the cell size, so a slot's corners must be worked out with the
    // cell size from the same record.
    const THitCorners c = StoredToCorners(EnemySet.HitOffsetX[s], EnemySet.HitOffsetY[s], EnemySet.HitWidth[s],
                                          EnemySet.HitHeight[s], EnemySet.CellWidth[s], EnemySet.CellHeight[s]);
    Renewal.HitLeft[s] = c.Left;
    Renewal.HitTop[s] = c.Top;
    Renewal.HitRight[s] = c.Right;
    Renewal.HitBottom[s] = c.Bottom;
    Renewal.HitPoint[s] = EnemySet.HitPoint[s];
    Renewal.Score[s] = EnemySet.Score[s];
  }
  return true;
}

void BrindleLogic::Previous() {
  // With 18 kinds, adding 17 steps back by one and never makes the remainder negative: 0 goes to
  // 17, and 5 to 22 % 18 = 4.
  currentKind_ = (currentKind_ + 17) % EnemyKindCount;
  ShowEnemy();
}

void BrindleLogic::Next() {
  // Likewise 19 is one step forward with 18 kinds: 17 goes to 36 % 18 = 0.
  currentKind_ = (currentKind_ + 19) % EnemyKindCount;
  ShowEnemy();
}

// The returned text is the number written back plainly: "007" becomes "7" and "abc" becomes "0".
// Parsing that text again yields the same number, so the form's second change event settles. The
// pictures are not redrawn here; a new cell size shows at the next ShowEnemy.
std::string BrindleLogic::EditChanged(EditField field, const std::string& text) {
  const int32_t value = ParseWholeNumber(text);
  const auto k = static_cast<size_t>(currentKind_);
  int editNumber = 0;
  switch (field) {
    case EditField::HitPoint:
      Renewal.HitPoint[k] = value;
      editNumber = 2;
      break;
    case EditField::Score:
      Renewal.Score[k] = value;
      editNumber = 4;
      break;
    case EditField::CellWidth:
      Renewal.CellWidth[k] = value;
      editNumber = 6;
      break;
    case EditField::CellHeight:
      Renewal.CellHeight[k] = value;
      editNumber = 8;
      break;
  }
  // Edited boxes have the even numbers 2 to 8, which land on the odd indices 1 to 7.
  boxes_[static_cast<size_t>(editNumber - 1)] = std::to_string(value);
  return boxes_[static_cast<size_t>(editNumber - 1)];
}

void BrindleLogic::ImageMouseDown(int x, int y, bool leftButton) {
  const auto k = static_cast<size_t>(currentKind_);
  if (leftButton) {
    Renewal.HitLeft[k] = x;
    Renewal.HitTop[k] = y;
  } else {
    // Any button other than the left one sets the end corner.
    Renewal.HitRight[k] = x;
    Renewal.HitBottom[k] = y;
  }
  // Keeps left <= right and top <= bottom, each axis on its own. With a box from 5 to 55, a left
  // click at x = 70 gives 70 and 55, swapped to 55 and 70, so the clicked point becomes the right
  // edge.
  if (Renewal.HitLeft[k] > Renewal.HitRight[k]) std::swap(Renewal.HitLeft[k], Renewal.HitRight[k]);
  if (Renewal.HitTop[k] > Renewal.HitBottom[k]) std::swap(Renewal.HitTop[k], Renewal.HitBottom[k]);
  ShowEnemy();
}

bool BrindleLogic::Apply(std::string* error) { return SaveEnemySetData(error); }

// Must run after a change of kind and before the form refreshes: setting an edit's text calls
// EditChanged, which stores that text into the current kind.
void BrindleLogic::ShowEnemy() {
  const auto k = static_cast<size_t>(currentKind_);
  boxes_[0] = std::to_string(Original.HitPoint[k]);
  boxes_[2] = std::to_string(Original.Score[k]);
  boxes_[4] = std::to_string(Original.CellWidth[k]);
  boxes_[6] = std::to_string(Original.CellHeight[k]);
  boxes_[1] = std::to_string(Renewal.HitPoint[k]);
  boxes_[3] = std::to_string(Renewal.Score[k]);
  boxes_[5] = std::to_string(Renewal.CellWidth[k]);
  boxes_[7] = std::to_string(Renewal.CellHeight[k]);
  originalImage_ = DrawKind(Original.CellWidth[k], Original.CellHeight[k], Original.BitmapIndex[k],
                            Original.CellIndex[k], Original.HitLeft[k], Original.HitTop[k], Original.HitRight[k],
                            Original.HitBottom[k]);
  renewalImage_ = DrawKind(Renewal.CellWidth[k], Renewal.CellHeight[k], Original.BitmapIndex[k],
                           Original.CellIndex[k], Renewal.HitLeft[k], Renewal.HitTop[k], Renewal.HitRight[k],
                           Renewal.HitBottom[k]);
  kindText_ = std::to_string(currentKind_);
}

// The corners are 64-bit because the edited ones may be any 32-bit value, and right - 1 must not
// overflow.
QImage BrindleLogic::DrawKind(int32_t cellWidth, int32_t cellHeight, int32_t bitmapIndex, int32_t cellIndex,
                              int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  QImage image(ImageSide, ImageSide, QImage::Format_RGB32);
  image.fill(Background);
  // A row of a 640-pixel sheet holds 640 div W cells; a width outside 1 to 640
  // leaves no cell to show.
  if (cellWidth >= 1 && cellWidth <= SheetWidth && cellHeight >= 1) {
    // The width test above keeps perRow at 1 or more. Kind 5 (70 x 60, cell 3) has 9 cells a row
    // and starts at (210, 0); with the width edited to 320 there are 2 a row, and cell 3 starts at
    // (320, 60).
    const int64_t perRow = SheetWidth / cellWidth;
    const int64_t srcX = (int64_t{cellIndex} % perRow) * cellWidth;
    const int64_t srcY = (int64_t{cellIndex} / perRow) * cellHeight;
    const QImage* sheet = bitmapIndex >= 0 && bitmapIndex < SheetCount ? &sheets_[static_cast<size_t>(bitmapIndex)]
                                                                       : nullptr;
    // Larger cells show only their top left 209 pixels, which also bounds the loops when a huge
    // height is typed.
    const int w = static_cast<int>(std::min<int64_t>(cellWidth, ImageSide));
    const int h = static_cast<int>(std::min<int64_t>(cellHeight, ImageSide));
    for (int y = 0; y < h; ++y) {
      QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      const int64_t sy = srcY + y;
      const bool rowInside = sheet && !sheet->isNull() && sy >= 0 && sy < sheet->height();
      const QRgb* in = rowInside ? reinterpret_cast<const QRgb*>(sheet->constScanLine(static_cast<int>(sy))) : nullptr;
      for (int x = 0; x < w; ++x) {
        const int64_t sx = srcX + x;
        // Pixels beyond a small or missing sheet come out black; the others get their top byte set
        // to opaque.
        out[x] = in && sx >= 0 && sx < sheet->width() ? (in[sx] | 0xff000000u) : OutsideSheet;
      }
    }
  }
  // One-pixel frame, right and bottom edges exclusive, clipped to the image.
  if (right > left && bottom > top) {
    auto plot = [&image](int64_t x, int64_t y) {
      if (x >= 0 && x < ImageSide && y >= 0 && y < ImageSide)
        image.setPixel(static_cast<int>(x), static_cast<int>(y), FrameColour);
    };
    // Clamping to one pixel beyond the image on either side keeps the loop short for far-off
    // corners; plot drops those outside points, so a cut-off edge is not drawn along the border.
    const int64_t x0 = std::max<int64_t>(left, -1), x1 = std::min<int64_t>(right - 1, ImageSide);
    const int64_t y0 = std::max<int64_t>(top, -1), y1 = std::min<int64_t>(bottom - 1, ImageSide);
    for (int64_t x = x0; x <= x1; ++x) {
      plot(x, top);
      plot(x, bottom - 1);
    }
    for (int64_t y = y0; y <= y1; ++y) {
      plot(left, y);
      plot(right - 1, y);
    }
  }
  return image;
}

}  // namespace quill::brindle

// Brindle's editing state and handlers, free of widgets so that the form is a
// thin shell and the behaviour can be driven directly.
#pragma once
#include <QImage>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/enemy_set_data.h"

namespace quill::brindle {

using SlotArray = std::array<int32_t, EnemySlotCount>;

// Built-in values of each slot; slots 18 and 19 stay zero.
struct TOriginal {
  SlotArray CellWidth{}, CellHeight{}, HitLeft{}, HitTop{}, HitRight{}, HitBottom{}, HitPoint{}, Score{},
      BitmapIndex{}, CellIndex{};
};

// The edited values, which apply stores.
struct TRenewal {
  SlotArray CellWidth{}, CellHeight{}, HitLeft{}, HitTop{}, HitRight{}, HitBottom{}, HitPoint{}, Score{};
};

// The four editable boxes (Edit2, Edit4, Edit6, Edit8).
enum class EditField { HitPoint, Score, CellWidth, CellHeight };

constexpr int SheetCount = 20;
constexpr int ImageSide = 209;  // both images are 209 x 209
constexpr int SheetWidth = 640;
// The tallest sheet read. A kind shows one of the cells 0 to 4, so at most
// five rows of cells (one cell a row when a cell is 640 wide): five rows of
// 204 pixels, well above the tallest shipped cell (134) and sheet (402).
constexpr int SheetMaxHeight = 1024;
constexpr const char* DataFileName = "..\\EnemySetData.dat";
constexpr const char* AppliedText = "敵さんで～た～を更新しました";

// "Text that is not a whole number counts as 0."
int32_t ParseWholeNumber(const std::string& text);

class BrindleLogic {
 public:
  BrindleLogic();

  // The creation handler: defaults, the data file (read, or written from the
  // defaults when missing) and the 20 sheets. Problems are collected in
  // Errors(); creation always runs to its end.
  void Create();
  const std::vector<std::string>& Errors() const { return errors_; }

  void SetOriginalEnemy(int kind, int32_t cellWidth, int32_t cellHeight, int32_t hitLeft, int32_t hitTop,
                        int32_t hitRight, int32_t hitBottom, int32_t hitPoint, int32_t score, int32_t bitmapIndex,
                        int32_t cellIndex);
  void ResetRenewalToOriginal();
  // File routines on "..\EnemySetData.dat"; false with a reason on failure.
  bool SaveEnemySetData(std::string* error);
  bool LoadEnemySetData(std::string* error);

  void Previous();  // "戻る"
  void Next();      // "次へ"
  // A change of an edited-value box: stores the number into kind CurrentKind
  // and returns the text the box must hold from now on.
  std::string EditChanged(EditField field, const std::string& text);
  // A mouse press on the edited image at cell pixel (x, y).
  void ImageMouseDown(int x, int y, bool leftButton);
  // "適用する": stores the file. On success the information box follows.
  bool Apply(std::string* error);

  void ShowEnemy();

  int CurrentKind() const { return currentKind_; }
  // Texts of Edit1 to Edit8 (index 1 to 8) and of Label3.
  const std::string& BoxText(int editNumber) const { return boxes_.at(static_cast<size_t>(editNumber - 1)); }
  const std::string& KindText() const { return kindText_; }
  // Null until the first kind is shown.
  const QImage& OriginalImage() const { return originalImage_; }
  const QImage& RenewalImage() const { return renewalImage_; }
  const QImage& Sheet(int number) const { return sheets_.at(static_cast<size_t>(number - 1)); }

  TOriginal Original;
  TRenewal Renewal;
  TEnemySetData EnemySet;

 private:
  void LoadSheets();
  QImage DrawKind(int32_t cellWidth, int32_t cellHeight, int32_t bitmapIndex, int32_t cellIndex, int64_t left,
                  int64_t top, int64_t right, int64_t bottom) const;

  std::array<QImage, SheetCount> sheets_;
  int currentKind_ = 0;
  std::array<std::string, 8> boxes_{"200", "200", "200", "200", "Edit5", "Edit6", "Edit7", "Edit8"};
  std::string kindText_ = "0";
  QImage originalImage_, renewalImage_;
  std::vector<std::string> errors_;
};

}  // namespace quill::brindle

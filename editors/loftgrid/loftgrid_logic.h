// Loftgrid's editing state and handlers, free of widgets: the form mirrors
// the box texts, scroll bars and the three images kept here, and forwards
// every user action to one call.
#pragma once
#include <QImage>

#include <array>
#include <cstdint>
#include <string>

#include "formats/stage_data.h"

namespace quill::loftgrid {

// The boxes whose texts the handlers read or write.
enum class Box { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, ComboBox1, Count };

struct ScrollBar {
  int Min = 0;
  int Max = 100;
  int Position = 0;
};

constexpr int MapViewWidth = 300;
constexpr int MapViewHeight = 400;
constexpr int SpColumnWidth = 49;
constexpr int SpColumnHeight = 401;
constexpr int PaletteSide = 250;
constexpr int ComboMaxLength = 5;
constexpr const char* MapModeText = "Map Setting Mode";
constexpr const char* EnemyModeText = "Enemy Setting Mode";
constexpr std::array<int, 40> EnemyNumberList = {10,  11,  20,  21,  30,  31,  32,  40,  41,  50,
                                                 51,  60,  70,  80,  81,  82,  90,  91,  100, 101,
                                                 110, 120, 130, 131, 132, 140, 141, 142, 150, 151,
                                                 152, 153, 160, 161, 162, 165, 166, 167, 170, 255};

// A decimal whole number of 32 bits with an optional sign; anything else is 0.
int32_t ParseNumber(const std::string& text);
// The first 255 bytes of text, not splitting a UTF-8 character.
std::string CutTo255(const std::string& text);

class LoftgridLogic {
 public:
  // The creation handler. Nothing is drawn yet.
  LoftgridLogic();

  // Box texts. TypeText is the user changing a box: the change handler runs
  // when the text really changed, and may rewrite it: a number box left
  // empty or holding a sign alone shows 0 at once. ExitBox is the box losing
  // the focus.
  const std::string& Text(Box box) const { return texts_[static_cast<size_t>(box)]; }
  void TypeText(Box box, const std::string& text);
  void ExitBox(Box box);

  // Scroll bars 1 (map), 2 (palette columns), 3 (palette rows).
  const ScrollBar& Bar(int number) const { return bars_.at(static_cast<size_t>(number - 1)); }
  void SetBarPosition(int number, int position);

  void SetModeClick();
  // "PartsData" once a file was chosen: the stage keeps the path as chosen.
  // False with the picture error.
  bool PartsDataChosen(const std::string& path, std::string* error);
  void PaletteMouseDown(int x, int y, bool rightButton);
  void MapMouseDown(int x, int y, bool rightButton);
  bool LinkPart() const { return linkPart_; }
  void SetLinkPart(bool on) { linkPart_ = on; }
  void MapClear();
  void EnemyClear();

  // File menu. Open: a file shorter than a stage record leaves everything
  // as it was (of a longer one the first 6916 bytes count); a missing
  // picture is reported after the stage and the three boxes are in, the
  // counts and views left as they were. Save writes exactly the named file,
  // after taking a typed path.
  bool Open(const std::string& path, std::string* error);
  bool Save(const std::string& path, std::string* error);
  void New();

  void DrawMapView();
  void DrawPartsView();

  // Null until first drawn.
  const QImage& MapImage() const { return mapImage_; }
  const QImage& SpImage() const { return spImage_; }
  const QImage& PaletteImage() const { return paletteImage_; }
  const QImage& PartsBitmap() const { return partsBitmap_; }

  TStageData Stage;
  uint8_t SettingMode = 1;
  uint8_t PartsColumns = 1;
  uint8_t PartsRows = 1;
  uint8_t CurrentPart = 0;
  uint8_t PaletteCol = 0;
  uint8_t PaletteRow = 0;
  int32_t MapCol = 0;
  int32_t MapRow = 0;
  int32_t AnchorPaletteCol = 0;
  int32_t AnchorPaletteRow = 0;
  int32_t AnchorMapCol = 0;
  int32_t AnchorMapRow = 0;

 private:
  void ClearStageData();
  void SetText(Box box, const std::string& text);  // raises the change
  void Changed(Box box);
  void SetBarMax(int number, int max);
  bool LoadPartsBitmap(const std::string& name, std::string* error);
  void SetCountsAndBars();
  void Edit1Exit();
  void GotoLineExit(Box box, uint16_t& field);
  void StoreSpeedAdd(bool rewrite);
  void Edit4Change();
  void ComboBox1Change();

  std::array<std::string, static_cast<size_t>(Box::Count)> texts_;
  std::array<ScrollBar, 3> bars_;
  bool linkPart_ = false;
  bool edit1Pending_ = false;  // typed into the path box, not yet taken
  int changeDepth_ = 0;
  QImage partsBitmap_;
  QImage mapImage_;
  QImage spImage_;
  QImage paletteImage_;
};

}  // namespace quill::loftgrid

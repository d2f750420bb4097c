#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "editors/loftgrid/loftgrid_form.h"
#include "editors/loftgrid/loftgrid_logic.h"
#include "formats/stage_data.h"
#include "tests/common/declared_bmp.h"
#include "tests/common/testutil.h"

namespace fs = std::filesystem;
using quill::loftgrid::Box;
using quill::loftgrid::LoftgridLogic;

namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);

// Every cell of the generated parts pictures has its own colour.
uint32_t CellRgb(int col, int row) { return (20u + 40u * col % 200u) << 16 | (20u + 30u * row % 200u) << 8 | 128u; }
QRgb CellColour(int col, int row) { return CellRgb(col, row) | 0xff000000u; }

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }

// Text in the views needs the font system, and the form its widgets, which
// need an application; it is taken down before the leak check runs.
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app_ = new QApplication(argc_, argv_);
  }
  void TearDown() override { delete app_; }

 private:
  int argc_ = 1;
  char name_[14] = "test_loftgrid";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

const ::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class LoftgridTest : public ::testing::Test {
 protected:
  // A picture of cols x rows cells, stored as "parts/Tiles.BMP" and chosen
  // by a name spelled the game's way.
  void LoadParts(LoftgridLogic& lg, int cols, int rows) {
    quill::test::WriteBmp("parts/Tiles.BMP", cols * 50, rows * 50,
                          [](int x, int y) { return CellRgb(x / 50, y / 50); });
    std::string error;
    ASSERT_TRUE(lg.PartsDataChosen("PARTS\\tiles.bmp", &error)) << error;
  }

  quill::test::TempDir dir_;
};

TEST_F(LoftgridTest, CreationHoldsAnEmptyStageAndDrawsNothing) {
  LoftgridLogic lg;
  EXPECT_EQ(lg.Stage.SpeedAdd[0], 127);
  EXPECT_EQ(lg.Stage.SpeedAdd[511], 127);
  EXPECT_EQ(lg.Stage.PartsFileName.Str(), "");
  EXPECT_EQ(lg.SettingMode, 1);
  EXPECT_EQ(lg.Bar(1).Position, 512);
  EXPECT_EQ(lg.Text(Box::Edit1), "None");
  EXPECT_EQ(lg.Text(Box::Edit4), "Edit4");
  EXPECT_EQ(lg.Text(Box::ComboBox1), "10");
  EXPECT_TRUE(lg.MapImage().isNull());
  lg.SetModeClick();
  EXPECT_EQ(lg.SettingMode, 0);
  EXPECT_EQ(lg.Text(Box::Edit3), "Enemy Setting Mode");
  lg.SetModeClick();
  EXPECT_EQ(lg.Text(Box::Edit3), "Map Setting Mode");
}

TEST_F(LoftgridTest, ParseNumberTakesWholeDecimalsOnly) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12}, {"-5", -5}, {"+7", 7}, {"", 0}, {"-", 0}, {"1a", 0}, {" 3", 0},
               {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", 0}, {"99999999999999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(quill::loftgrid::ParseNumber(c.text), c.value) << c.text;
}

// Band i (from the top) shows row 519 - P - i; rows above 511 stay black.
TEST_F(LoftgridTest, MapViewRowsFollowTheScrollPosition) {
  LoftgridLogic lg;
  LoadParts(lg, 5, 6);
  for (int r = 0; r < 512; ++r)
    for (int c = 0; c < 6; ++c) lg.Stage.Part(c, r) = static_cast<uint8_t>((r + c) % 30);
  for (int p : {512, 8, 1, 0, 300}) {
    lg.SetBarPosition(1, p);
    lg.DrawMapView();
    for (int band = 0; band < 8; ++band) {
      const int r = 519 - p - band;
      for (int c = 0; c < 6; ++c) {
        const QRgb want = r > 511 ? Black : CellColour((r + c) % 30 % 5, (r + c) % 30 / 5);
        EXPECT_EQ(Pixel(lg.MapImage(), 50 * c + 30, 50 * band + 30), want) << "P " << p << " band " << band;
      }
      // The SP column has text only beside shown rows.
      bool ink = false;
      for (int y = 50 * band; y < 50 * band + 50; ++y)
        for (int x = 0; x < 49; ++x) ink = ink || Pixel(lg.SpImage(), x, y) != White;
      EXPECT_EQ(ink, r <= 511) << "P " << p << " band " << band;
    }
  }
  // Clicks map the same way; a click above row 511 selects 511.
  const struct {
    int p, y, row;
  } clicks[] = {{512, 399, 0}, {512, 0, 7}, {8, 0, 511}, {8, 399, 504}, {1, 399, 511}, {1, 0, 511}, {0, 200, 511}};
  for (const auto& k : clicks) {
    lg.SetBarPosition(1, k.p);
    lg.MapMouseDown(299, k.y, false);
    EXPECT_EQ(lg.MapCol, 5);
    EXPECT_EQ(lg.MapRow, k.row) << "P " << k.p << " y " << k.y;
  }
  EXPECT_EQ(lg.Text(Box::Edit7), "5 , 511");
}

TEST_F(LoftgridTest, MapClicksPlaceAndPickParts) {
  LoftgridLogic lg;
  LoadParts(lg, 5, 6);
  lg.PaletteMouseDown(3 * 50 + 5, 2 * 50 + 5, false);
  EXPECT_EQ(lg.CurrentPart, 13);
  EXPECT_EQ(lg.Text(Box::Edit6), "13");
  EXPECT_EQ(Pixel(lg.PaletteImage(), 155, 105), White);  // selection mark
  EXPECT_EQ(Pixel(lg.PaletteImage(), 175, 125), CellColour(3, 2));

  lg.MapMouseDown(120, 360, false);  // column 2, row 0
  EXPECT_EQ(lg.Stage.Part(2, 0), 13);
  EXPECT_EQ(Pixel(lg.MapImage(), 130, 380), CellColour(3, 2));
  EXPECT_EQ(Pixel(lg.MapImage(), 102, 352), White);  // selection mark
  lg.Stage.Part(4, 1) = 7;
  lg.MapMouseDown(210, 310, true);  // right click picks part 7 first
  EXPECT_EQ(lg.CurrentPart, 7);
  EXPECT_EQ(lg.Stage.Part(4, 1), 7);

  // Beyond a small picture the palette cell is clamped to its last one.
  LoadParts(lg, 3, 2);
  lg.PaletteMouseDown(249, 249, false);
  EXPECT_EQ(lg.PaletteCol, 2);
  EXPECT_EQ(lg.PaletteRow, 1);
  EXPECT_EQ(lg.CurrentPart, 5);
  EXPECT_EQ(Pixel(lg.PaletteImage(), 220, 220), Black);
}

TEST_F(LoftgridTest, LinkPartPaintsRelativeToTheAnchor) {
  LoftgridLogic lg;
  LoadParts(lg, 5, 6);
  // Anchor: map cell (1, 10) with palette cell (2, 3).
  lg.SetBarPosition(1, 502);
  lg.MapMouseDown(75, 399, false);
  ASSERT_EQ(lg.MapCol, 1);
  ASSERT_EQ(lg.MapRow, 10);
  lg.PaletteMouseDown(2 * 50 + 1, 3 * 50 + 1, true);
  EXPECT_EQ(lg.AnchorPaletteCol, 2);
  EXPECT_EQ(lg.AnchorPaletteRow, 3);
  EXPECT_EQ(lg.AnchorMapCol, 1);
  EXPECT_EQ(lg.AnchorMapRow, 10);
  EXPECT_EQ(Pixel(lg.PaletteImage(), 2 * 50 + 45, 3 * 50 + 45), White);  // anchor mark
  lg.SetLinkPart(true);

  const struct {
    int mapCol, mapRow, paletteCol, paletteRow;
  } cases[] = {{3, 8, 4, 5}, {0, 12, 1, 1}, {5, 0, 4, 5}, {0, 20, 1, 0}};
  for (const auto& k : cases) {
    lg.SetBarPosition(1, 512 - k.mapRow);  // the row in the bottom band
    lg.MapMouseDown(50 * k.mapCol + 25, 375, false);
    ASSERT_EQ(lg.MapRow, k.mapRow);
    EXPECT_EQ(lg.PaletteCol, k.paletteCol);
    EXPECT_EQ(lg.PaletteRow, k.paletteRow);
    EXPECT_EQ(lg.Stage.Part(k.mapCol, k.mapRow), k.paletteRow * 5 + k.paletteCol);
  }
  // Enemy setting mode leaves the parts alone.
  lg.SetModeClick();
  lg.SetBarPosition(1, 512 - 8);
  lg.MapMouseDown(50 * 3 + 25, 375, false);
  EXPECT_EQ(lg.Stage.Part(3, 8), 5 * 5 + 4);
  EXPECT_EQ(lg.Stage.Enemy(3, 8), 10);
}

TEST_F(LoftgridTest, SpeedBoxTakesEachChangeAtOnce) {
  LoftgridLogic lg;
  lg.SetBarPosition(1, 500);
  lg.MapMouseDown(0, 350, false);  // row 12
  ASSERT_EQ(lg.MapRow, 12);
  // The digit, then a minus sign in front of it.
  lg.TypeText(Box::Edit5, "5");
  EXPECT_EQ(lg.Stage.SpeedAdd[12], 132);
  lg.TypeText(Box::Edit5, "-5");
  EXPECT_EQ(lg.Stage.SpeedAdd[12], 122);
  EXPECT_EQ(lg.Text(Box::Edit5), "-5");
  // The minus sign first turns the box into 0 at once.
  lg.TypeText(Box::Edit5, "-");
  EXPECT_EQ(lg.Text(Box::Edit5), "0");
  EXPECT_EQ(lg.Stage.SpeedAdd[12], 127);
  lg.TypeText(Box::Edit5, "128");
  EXPECT_EQ(lg.Text(Box::Edit5), "0");
  lg.TypeText(Box::Edit5, "-127");
  EXPECT_EQ(lg.Stage.SpeedAdd[12], 0);
  // A byte of 255 shows as 128 and is stored back as 0 at once.
  lg.Stage.SpeedAdd[40] = 255;
  lg.SetBarPosition(1, 479);
  lg.MapMouseDown(0, 0, false);  // row 40
  ASSERT_EQ(lg.MapRow, 40);
  EXPECT_EQ(lg.Stage.SpeedAdd[40], 127);
  EXPECT_EQ(lg.Text(Box::Edit5), "0");

  // The background speed box is row 511's byte.
  lg.TypeText(Box::Edit4, "-100");
  EXPECT_EQ(lg.Stage.SpeedAdd[511], 27);
  lg.TypeText(Box::Edit4, "x");
  EXPECT_EQ(lg.Text(Box::Edit4), "0");
  lg.TypeText(Box::Edit4, "100");
  lg.MapClear();
  EXPECT_EQ(lg.Stage.SpeedAdd[511], 127);
  EXPECT_EQ(lg.Text(Box::Edit4), "0");
  EXPECT_EQ(lg.Stage.SpeedAdd[12], 127);
}

// Every box that takes a number: emptied, or holding a sign alone, it shows
// 0 at once; -5 is typed as 5 with the minus sign put in front.
TEST_F(LoftgridTest, AnEmptyBoxOrASignAloneShowsZeroAtOnce) {
  LoftgridLogic lg;
  lg.SetBarPosition(1, 500);
  lg.MapMouseDown(0, 350, false);  // row 12
  lg.SetModeClick();               // enemy setting mode, for the number box
  const struct {
    Box box;
    int zero;               // what 0 stores
    const char* minusFive;  // what "-5" shows
    int stored;             // and stores
  } boxes[] = {{Box::Edit5, 127, "-5", 122},
               {Box::Edit4, 127, "-5", 122},
               {Box::Edit2, 0, "0", 0},
               {Box::Edit8, 0, "0", 0},
               {Box::ComboBox1, 0, "-5", 251}};
  const auto stored = [&lg](Box box) -> int {
    switch (box) {
      case Box::Edit5:
        return lg.Stage.SpeedAdd[12];
      case Box::Edit4:
        return lg.Stage.SpeedAdd[511];
      case Box::Edit2:
        return lg.Stage.GotoLineFrom;
      case Box::Edit8:
        return lg.Stage.GotoLineTo;
      default:
        lg.MapMouseDown(0, 350, false);
        return lg.Stage.Enemy(0, 12);
    }
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(static_cast<int>(b.box));
    for (const char* start : {"", "-", "+"}) {
      lg.TypeText(b.box, "7");
      lg.TypeText(b.box, start);
      EXPECT_EQ(lg.Text(b.box), "0") << start;
      EXPECT_EQ(stored(b.box), b.zero) << start;
    }
    lg.TypeText(b.box, "05");  // the digit after the 0
    EXPECT_EQ(lg.Text(b.box), "5");
    lg.TypeText(b.box, "-5");
    EXPECT_EQ(lg.Text(b.box), b.minusFive);
    EXPECT_EQ(stored(b.box), b.stored);
    lg.TypeText(b.box, "+5");
    EXPECT_EQ(lg.Text(b.box), "5");
  }
}

TEST_F(LoftgridTest, NumbersAreCutToTheirFieldWidth) {
  LoftgridLogic lg;
  LoadParts(lg, 20, 14);
  EXPECT_EQ(lg.PartsColumns, 20);
  EXPECT_EQ(lg.Bar(2).Max, 15);
  EXPECT_EQ(lg.Bar(3).Max, 9);
  lg.SetBarPosition(3, 9);
  lg.PaletteMouseDown(10, (13 - 9) * 50 + 10, false);
  EXPECT_EQ(lg.PaletteRow, 13);
  EXPECT_EQ(lg.CurrentPart, 4);  // 260
  EXPECT_EQ(lg.Text(Box::Edit6), "4");

  lg.SetModeClick();
  for (const auto& [typed, shown, stored] :
       std::vector<std::tuple<std::string, std::string, int>>{{"300", "300", 44}, {"-1", "-1", 255}, {"abc", "0", 0},
                                                              {"1234567", "12345", 57}}) {
    lg.TypeText(Box::ComboBox1, typed);
    EXPECT_EQ(lg.Text(Box::ComboBox1), shown);
    lg.MapMouseDown(10, 390, false);
    EXPECT_EQ(lg.Stage.Enemy(0, 0), stored) << typed;
  }
  // A right click shows the cell's number first.
  lg.Stage.Enemy(1, 0) = 120;
  lg.MapMouseDown(60, 390, true);
  EXPECT_EQ(lg.Text(Box::ComboBox1), "120");
  EXPECT_EQ(lg.Stage.Enemy(1, 0), 120);

  for (const auto& [typed, shown, stored] : std::vector<std::tuple<std::string, std::string, int>>{
           {"65537", "65537", 1}, {"-5", "0", 0}, {"q", "0", 0}, {"600", "600", 600}}) {
    lg.TypeText(Box::Edit2, typed);
    EXPECT_EQ(lg.Text(Box::Edit2), shown);
    EXPECT_EQ(lg.Stage.GotoLineFrom, stored);
    lg.TypeText(Box::Edit8, typed);
    EXPECT_EQ(lg.Stage.GotoLineTo, stored);
  }
}

TEST_F(LoftgridTest, ClearCommandsAndNew) {
  LoftgridLogic lg;
  LoadParts(lg, 5, 6);
  lg.TypeText(Box::Edit2, "100");
  lg.TypeText(Box::Edit8, "90");
  lg.SetBarPosition(1, 400);
  lg.Stage.Part(2, 150) = 9;
  lg.Stage.Enemy(2, 150) = 31;
  lg.Stage.SpeedAdd[150] = 130;
  lg.EnemyClear();
  EXPECT_EQ(lg.Stage.Enemy(2, 150), 0);
  EXPECT_EQ(lg.Stage.Part(2, 150), 9);
  lg.MapClear();
  EXPECT_EQ(lg.Stage.Part(2, 150), 0);
  EXPECT_EQ(lg.Stage.SpeedAdd[150], 127);

  lg.Stage.Part(1, 1) = 3;
  lg.Stage.Enemy(1, 1) = 5;
  lg.New();
  EXPECT_EQ(lg.Stage.Part(1, 1), 0);
  EXPECT_EQ(lg.Stage.Enemy(1, 1), 0);
  EXPECT_EQ(lg.Stage.PartsFileName.Str(), "None");
  EXPECT_EQ(lg.Text(Box::Edit1), "None");
  EXPECT_EQ(lg.Stage.GotoLineFrom, 100);
  EXPECT_EQ(lg.Stage.GotoLineTo, 90);
  EXPECT_EQ(lg.Text(Box::Edit2), "100");
  EXPECT_EQ(lg.Text(Box::Edit8), "90");
  EXPECT_EQ(lg.Bar(1).Position, 400);
  EXPECT_TRUE(lg.PartsBitmap().isNull());
  EXPECT_EQ(lg.PartsColumns, 5);
  EXPECT_EQ(Pixel(lg.MapImage(), 30, 30), Black);

  // A path typed but not yet taken does not come back at SAVE after New.
  lg.TypeText(Box::Edit1, "bmp\\typed.bmp");
  lg.New();
  EXPECT_EQ(lg.Text(Box::Edit1), "None");
  std::string error;
  ASSERT_TRUE(lg.Save("new.stg", &error)) << error;
  quill::TStageData saved;
  ASSERT_TRUE(quill::ReadStageFile("new.stg", saved, &error)) << error;
  EXPECT_EQ(saved.PartsFileName.Str(), "None");
}

TEST_F(LoftgridTest, SaveWritesTheExactName) {
  LoftgridLogic lg;
  LoadParts(lg, 5, 6);
  lg.Stage.Part(5, 511) = 29;
  lg.Stage.Enemy(0, 7) = 255;
  lg.TypeText(Box::Edit2, "258");
  lg.TypeText(Box::Edit8, "3");
  // A path typed just before SAVE counts, though no exit came.
  lg.TypeText(Box::Edit1, "bmp\\Parts1.bmp");
  std::string error;
  ASSERT_TRUE(lg.Save("stage1", &error)) << error;
  EXPECT_FALSE(fs::exists("stage1.stg"));
  const std::vector<uint8_t> bytes = quill::test::ReadFile("stage1");
  ASSERT_EQ(bytes.size(), 6916u);
  EXPECT_EQ(bytes, quill::EncodeStageData(lg.Stage));
  EXPECT_EQ(bytes[0], 14);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 15), "bmp\\Parts1.bmp");
  EXPECT_EQ(bytes[256], 2);
  EXPECT_EQ(bytes[257], 1);
  EXPECT_EQ(bytes[258], 3);
  EXPECT_EQ(bytes[260 + 5 * 512 + 511], 29);
  EXPECT_EQ(bytes[3844 + 7], 255);
  EXPECT_EQ(bytes[3332 + 100], 127);

  // A save that cannot be written says so and keeps the old file.
  EXPECT_FALSE(lg.Save("missing/folder/stage1", &error));
  EXPECT_FALSE(error.empty());
  fs::create_directory("locked");
  quill::test::WriteFile("locked/stage2", {1, 2, 3});
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  error.clear();
  EXPECT_FALSE(lg.Save("locked/stage2", &error));
  EXPECT_EQ(error, "cannot save locked/stage2: the folder locked is write-protected");
  EXPECT_EQ(quill::test::ReadFile("locked/stage2").size(), 3u);
  fs::permissions("locked", fs::perms::owner_all);
  // A write-protected stage file stays as it is.
  fs::permissions("locked/stage2", fs::perms::owner_read);
  EXPECT_FALSE(lg.Save("locked/stage2", &error));
  EXPECT_EQ(error, "locked/stage2 is write-protected; it is not replaced");
  EXPECT_EQ(quill::test::ReadFile("locked/stage2").size(), 3u);
}

TEST_F(LoftgridTest, OpenTakesTheFirstBytesOfAStageFile) {
  LoftgridLogic lg;
  LoadParts(lg, 5, 6);
  lg.Stage.Part(0, 0) = 6;
  lg.DrawMapView();
  const std::vector<uint8_t> before = quill::EncodeStageData(lg.Stage);
  quill::test::WriteFile("short.stg", std::vector<uint8_t>(6915, 9));
  for (const char* name : {"short.stg", "none.stg"}) {
    std::string error;
    EXPECT_FALSE(lg.Open(name, &error)) << name;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(quill::EncodeStageData(lg.Stage), before) << name;
    EXPECT_EQ(lg.Text(Box::Edit1), "PARTS\\tiles.bmp");
    EXPECT_EQ(Pixel(lg.MapImage(), 25, 375), CellColour(1, 1));
  }

  // A whole file comes in with its picture, found by the game's spelling.
  quill::TStageData stage;
  stage.PartsFileName.Set("parts\\TILES.bmp");
  stage.GotoLineFrom = 100;
  stage.GotoLineTo = 90;
  stage.SpeedAdd.fill(127);
  stage.Part(3, 1) = 12;
  std::vector<uint8_t> bytes = quill::EncodeStageData(stage);
  quill::test::WriteFile("good.STG", bytes);
  lg.SetBarPosition(1, 20);
  std::string error;
  ASSERT_TRUE(lg.Open("good.STG", &error)) << error;
  EXPECT_EQ(quill::EncodeStageData(lg.Stage), bytes);
  EXPECT_EQ(lg.Text(Box::Edit1), "parts\\TILES.bmp");
  EXPECT_EQ(lg.Text(Box::Edit2), "100");
  EXPECT_EQ(lg.Text(Box::Edit8), "90");
  EXPECT_EQ(lg.Bar(1).Position, 512);
  EXPECT_EQ(Pixel(lg.MapImage(), 175, 325), CellColour(2, 2));

  // Of a longer file only the first 6916 bytes count.
  stage.Part(3, 1) = 13;
  bytes = quill::EncodeStageData(stage);
  std::vector<uint8_t> longer = bytes;
  longer.resize(7000, 9);
  quill::test::WriteFile("long.stg", longer);
  ASSERT_TRUE(lg.Open("long.stg", &error)) << error;
  EXPECT_EQ(quill::EncodeStageData(lg.Stage), bytes);

  // A missing picture: the stage, the three boxes and an empty picture are
  // in, the error is reported; counts, bars and views stay as they were
  // until the next redraw.
  quill::test::WriteFile("parts/bomb.bmp", quill::test::DeclaredBmp(quill::test::BmpLayout::Rle8, 4000, 4000));
  for (const char* picture : {"parts\\gone.bmp", "parts\\bomb.bmp"}) {
    SCOPED_TRACE(picture);
    ASSERT_TRUE(lg.Open("good.STG", &error)) << error;
    lg.SetBarPosition(1, 511);
    lg.SetBarPosition(3, 1);
    const QImage map = lg.MapImage().copy(), palette = lg.PaletteImage().copy();
    stage.PartsFileName.Set(picture);
    stage.GotoLineFrom = 7;
    stage.GotoLineTo = 5;
    stage.SpeedAdd[0] = 0;
    quill::test::WriteFile("nopic.stg", quill::EncodeStageData(stage));
    EXPECT_FALSE(lg.Open("nopic.stg", &error));
    EXPECT_NE(error.find(picture), std::string::npos) << error;
    EXPECT_EQ(quill::EncodeStageData(lg.Stage), quill::EncodeStageData(stage));
    EXPECT_EQ(lg.Text(Box::Edit1), picture);
    EXPECT_EQ(lg.Text(Box::Edit2), "7");
    EXPECT_EQ(lg.Text(Box::Edit8), "5");
    EXPECT_TRUE(lg.PartsBitmap().isNull());
    EXPECT_EQ(lg.PartsColumns, 5);
    EXPECT_EQ(lg.PartsRows, 6);
    EXPECT_EQ(lg.Bar(1).Position, 511);
    EXPECT_EQ(lg.Bar(3).Position, 1);
    EXPECT_EQ(lg.Bar(3).Max, 1);
    EXPECT_EQ(lg.MapImage(), map);
    EXPECT_EQ(lg.PaletteImage(), palette);
    EXPECT_EQ(lg.Text(Box::Edit5), "0");
    // The next redraw shows the stage just read, without parts.
    lg.SetBarPosition(1, 512);
    EXPECT_EQ(Pixel(lg.MapImage(), 175, 325), Black);
    EXPECT_EQ(lg.Text(Box::Edit5), "-127");
  }
}

// The stage keeps the path the file dialog gives, whole, wherever the
// picture lies.
TEST_F(LoftgridTest, PartsDataStoresTheChosenPathWhole) {
  LoftgridLogic lg;
  quill::test::WriteBmp("bmp/Parts1.bmp", 250, 100, [](int x, int y) { return CellRgb(x / 50, y / 50); });
  quill::test::TempDir other;
  quill::test::WriteBmp("far.bmp", 100, 100, [](int, int) { return 0x808080u; });
  fs::current_path(dir_.Path());
  std::string error;
  const struct {
    std::string chosen;
    int columns;
  } cases[] = {{dir_.Path() + "/bmp/Parts1.bmp", 5}, {dir_.Path() + "/bmp/../bmp/./Parts1.bmp", 5},
               {other.Path() + "/far.bmp", 2}};
  for (const auto& c : cases) {
    ASSERT_TRUE(lg.PartsDataChosen(c.chosen, &error)) << error;
    EXPECT_EQ(lg.Stage.PartsFileName.Str(), c.chosen);
    EXPECT_EQ(lg.Text(Box::Edit1), c.chosen);
    EXPECT_EQ(lg.PartsColumns, c.columns);
  }
  // Of a longer path the first 255 characters are kept.
  const std::string deep = dir_.Path() + "/" + std::string(300, 'd') + ".bmp";
  EXPECT_FALSE(lg.PartsDataChosen(deep, &error));
  EXPECT_EQ(lg.Stage.PartsFileName.Str(), deep.substr(0, 255));
  EXPECT_EQ(lg.Text(Box::Edit1), deep.substr(0, 255));
}

void Trigger(quill::loftgrid::LoftgridForm& form, const QString& command) {
  for (QAction* action : form.findChildren<QAction*>())
    if (action->text() == command) action->trigger();
}

// Runs a command that waits in modal windows, answering them from a timer:
// a file dialog gets the name and is accepted; any message box is counted
// and answered Yes. Whatever is still open after five seconds is closed.
int QuestionsWhile(const std::function<void()>& command, const QString& name) {
  int questions = 0, ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    if (++ticks > 500) {
      modal->reject();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++questions;
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        yes->click();
      } else {
        box->reject();
      }
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialog->selectFile(name);
      // Queued: a question it asks waits in a loop of its own, which this
      // timer must be free to answer.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
  });
  timer.start(10);
  command();
  return questions;
}

// The window, offscreen: keys typed into the speed box, then New.
TEST_F(LoftgridTest, TheFormTurnsASignTypedFirstIntoZero) {
  quill::loftgrid::LoftgridForm form;
  auto* speed = form.findChild<QLineEdit*>("Edit5");
  ASSERT_NE(speed, nullptr);
  speed->selectAll();
  const auto type = [speed](int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(speed, &press);
  };
  type('-', "-");
  EXPECT_EQ(speed->text(), "0");
  EXPECT_EQ(form.Logic().Stage.SpeedAdd[0], 127);
  type('5', "5");
  EXPECT_EQ(speed->text(), "5");
  EXPECT_EQ(form.Logic().Stage.SpeedAdd[0], 132);
  // -5: the minus sign goes in front of the digit.
  type(Qt::Key_Home, QString());
  type('-', "-");
  EXPECT_EQ(speed->text(), "-5");
  EXPECT_EQ(form.Logic().Stage.SpeedAdd[0], 122);
  speed->selectAll();
  type(Qt::Key_Backspace, QString());
  EXPECT_EQ(speed->text(), "0");
  EXPECT_EQ(form.Logic().Stage.SpeedAdd[0], 127);

  quill::test::WriteBmp("tiles.bmp", 100, 100, [](int, int) { return 0x808080u; });
  std::string error;
  ASSERT_TRUE(form.Logic().PartsDataChosen("tiles.bmp", &error)) << error;
  Trigger(form, "New");
  EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text(), "None");
  EXPECT_EQ(form.Logic().Stage.PartsFileName.Str(), "None");
}

// The form's file dialogs: PartsData keeps the chosen path whole; SAVE
// writes exactly the name given and replaces a file without a question.
TEST_F(LoftgridTest, TheFormKeepsChosenNamesAsTheyAre) {
  quill::loftgrid::LoftgridForm form;
  quill::test::WriteBmp("bmp/Parts1.bmp", 250, 100, [](int x, int y) { return CellRgb(x / 50, y / 50); });
  const QString chosen = QString::fromStdString(dir_.Path() + "/bmp/Parts1.bmp");
  QPushButton* partsData = nullptr;
  for (QPushButton* button : form.findChildren<QPushButton*>())
    if (button->text() == "PartsData") partsData = button;
  ASSERT_NE(partsData, nullptr);
  EXPECT_EQ(QuestionsWhile([partsData] { partsData->click(); }, chosen), 0);
  EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text(), chosen);
  EXPECT_EQ(form.Logic().Stage.PartsFileName.Str(), chosen.toStdString());
  EXPECT_EQ(form.Logic().PartsColumns, 5);

  quill::test::WriteFile("stage1", {1, 2, 3});
  EXPECT_EQ(QuestionsWhile([&form] { Trigger(form, "SAVE"); }, "stage1"), 0);
  EXPECT_FALSE(fs::exists("stage1.stg"));
  EXPECT_EQ(quill::test::ReadFile("stage1"), quill::EncodeStageData(form.Logic().Stage));
  EXPECT_EQ(form.SaveDialog1().defaultSuffix(), "");
}

// OPEN of a stage whose picture is missing: the boxes show the new stage,
// the views what they showed before.
TEST_F(LoftgridTest, TheFormKeepsItsViewsWhenOpenFindsNoPicture) {
  quill::test::WriteBmp("parts/tiles.bmp", 250, 300, [](int x, int y) { return CellRgb(x / 50, y / 50); });
  quill::TStageData stage;
  stage.PartsFileName.Set("parts\\tiles.bmp");
  stage.SpeedAdd.fill(127);
  stage.Part(2, 0) = 12;
  quill::test::WriteFile("good.stg", quill::EncodeStageData(stage));
  stage.PartsFileName.Set("parts\\gone.bmp");
  stage.GotoLineFrom = 40;
  quill::test::WriteFile("gone.stg", quill::EncodeStageData(stage));

  quill::loftgrid::LoftgridForm form;
  ASSERT_TRUE(form.OpenFile("good.stg", true));
  const QImage before = form.grab().toImage();
  EXPECT_FALSE(form.OpenFile("gone.stg", true));
  const QImage after = form.grab().toImage();
  EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text(), "parts\\gone.bmp");
  EXPECT_EQ(form.findChild<QLineEdit*>("Edit2")->text(), "40");
  const int top = before.height() - 488;  // below the menu bar
  for (const QRect& view : {QRect(0, top, 300, 400), QRect(408, top + 80, 250, 250)})
    EXPECT_EQ(after.copy(view), before.copy(view));
  EXPECT_EQ(Pixel(after, 125, top + 375), CellColour(2, 2));
}

// A parts picture is taken up to the game's own limits, checked from its
// header: a kilobyte claiming 4000 x 4000 pixels costs nothing.
TEST_F(LoftgridTest, PartsPicturesBeyondTheGameLimitsAreRefused) {
  using quill::test::BmpLayout;
  using quill::test::DeclaredBmp;
  const char* limits = " pixels; 1 x 1 to 16384 x 16384, 4194304 pixels in all, are taken.";
  const struct {
    int width, height;
    int columns;  // of a picture that loads
  } cases[] = {{16384, 256, 72}, {256, 16384, 5}, {16385, 1, 0}, {1, 16385, 0}, {2049, 2048, 0}, {4000, 4000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    quill::test::WriteFile("big.bmp", DeclaredBmp(BmpLayout::Rle8, c.width, c.height));
    LoftgridLogic lg;
    std::string error;
    const bool loaded = lg.PartsDataChosen("big.bmp", &error);
    EXPECT_EQ(loaded, c.columns != 0);
    if (loaded) {
      EXPECT_EQ(lg.PartsBitmap().size(), QSize(c.width, c.height));
      EXPECT_EQ(lg.PartsColumns, c.columns);
    } else {
      EXPECT_EQ(error, "Cannot read the parts picture \"big.bmp\": it declares " + std::to_string(c.width) + " x " +
                           std::to_string(c.height) + limits);
      EXPECT_TRUE(lg.PartsBitmap().isNull());
      EXPECT_EQ(lg.PartsColumns, 1);
    }
  }
  const std::string problem = quill::test::RunInChild(
      [] {
        const size_t before = quill::test::PeakResidentBytes();
        LoftgridLogic lg;
        std::string error;
        const bool loaded = lg.PartsDataChosen("big.bmp", &error);
        if (quill::test::PeakResidentBytes() - before >= (size_t{16} << 20)) return 2;
        return loaded ? 1 : 0;
      },
      60000);
  EXPECT_EQ(problem, "");
}

TEST_F(LoftgridTest, PictureWithoutColumnsDrawsNoParts) {
  LoftgridLogic lg;
  quill::test::WriteSolidBmp("thin.bmp", 20, 300, 0xffffff);
  std::string error;
  ASSERT_TRUE(lg.PartsDataChosen("thin.bmp", &error)) << error;
  EXPECT_EQ(lg.PartsColumns, 0);
  EXPECT_EQ(lg.PartsRows, 6);
  EXPECT_EQ(lg.Bar(2).Max, 0);
  EXPECT_EQ(lg.Bar(3).Max, 1);
  lg.Stage.Part(0, 0) = 3;
  lg.MapMouseDown(60, 360, false);
  EXPECT_EQ(Pixel(lg.MapImage(), 25, 375), Black);
  EXPECT_EQ(Pixel(lg.MapImage(), 75, 375), Black);
  lg.PaletteMouseDown(200, 200, false);  // no column limit without columns
  EXPECT_EQ(lg.PaletteCol, 4);
  EXPECT_EQ(lg.CurrentPart, 4);
  EXPECT_EQ(Pixel(lg.PaletteImage(), 10, 100), White);  // the picture itself

  // A picture that cannot be read leaves counts and views as they were.
  quill::test::WriteFile("bad.bmp", {'B', 'M', 1, 2});
  EXPECT_FALSE(lg.PartsDataChosen("bad.bmp", &error));
  EXPECT_EQ(lg.Stage.PartsFileName.Str(), "bad.bmp");
  EXPECT_EQ(lg.Text(Box::Edit1), "bad.bmp");
  EXPECT_EQ(lg.PartsRows, 6);
}

// The real program, headless: OPEN of a stage, then the window grabbed.
TEST_F(LoftgridTest, TheProgramShowsItsWindow) {
  quill::test::WriteBmp("Parts/Tiles.BMP", 250, 300, [](int x, int y) { return CellRgb(x / 50, y / 50); });
  quill::TStageData stage;
  stage.PartsFileName.Set("parts\\tiles.bmp");
  stage.SpeedAdd.fill(127);
  for (int c = 0; c < 6; ++c) stage.Part(c, 0) = static_cast<uint8_t>(7 + c);
  stage.Enemy(2, 3) = 120;
  quill::test::WriteFile("stage1.stg", quill::EncodeStageData(stage));
  const std::string shot = dir_.Path() + "/shot.png";
  const std::string command = "QT_QPA_PLATFORM=offscreen '" LOFTGRID_EXE "' --open stage1.stg --screenshot '" +
                              shot + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 678);
  ASSERT_GT(image.height(), 488);
  const int top = image.height() - 488;  // below the menu bar
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(Pixel(image, 50 * c + 30, top + 380), CellColour((7 + c) % 5, (7 + c) / 5)) << c;
  EXPECT_EQ(Pixel(image, 408 + 125, top + 80 + 125), CellColour(2, 2));
  EXPECT_EQ(Pixel(image, 408 + 50, top + 80 + 20), White);  // palette grid
  // Some ink for the enemy number and in the SP column.
  int ink = 0;
  for (int y = 200; y < 250; ++y)
    for (int x = 100; x < 150; ++x) ink += Pixel(image, x, top + y) == White;
  EXPECT_GT(ink, 20);
  int sp = 0;
  for (int y = 350; y < 400; ++y)
    for (int x = 304; x < 353; ++x) sp += qGray(image.pixel(x, top + y)) < 100;
  EXPECT_GT(sp, 10);
}

}  // namespace

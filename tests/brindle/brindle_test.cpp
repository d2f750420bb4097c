/*
 * Drives the editor's logic class through the calls its form would make, and checks the results in
 * the data file's bytes, the box texts and the rendered pictures. Most tests prepare files in a
 * temporary game folder, call Create, then step through kinds, click or type, and finally Apply.
 * Renewal holds the values being edited and Original the ones they are compared with. Create has
 * to come after the files are written, because it is what reads them. The last test starts the
 * real program instead and examines a screenshot.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/brindle/brindle_logic.h"
#include "editors/brindle/brindle_path.h"
#include "tests/common/declared_bmp.h"
#include "tests/common/testutil.h"

namespace fs = std::filesystem;
using quill::brindle::BrindleLogic;
using quill::brindle::EditField;

namespace {

// Field offsets of the 640-byte record.
enum Field { CellW = 0, CellH = 80, OffX = 160, OffY = 240, HitW = 320, HitH = 400, HitP = 480, Score = 560 };

// Values are little-endian, 20 slots of 4 bytes per field: HitP of slot 7 starts at 480 + 28 =
// 508. The at() calls throw on a buffer that is too short, so a wrong size fails the test instead
// of reading past the end.
int32_t At(const std::vector<uint8_t>& b, int field, int slot) {
  const size_t o = static_cast<size_t>(field + 4 * slot);
  return static_cast<int32_t>(uint32_t{b.at(o)} | uint32_t{b.at(o + 1)} << 8 | uint32_t{b.at(o + 2)} << 16 |
                              uint32_t{b.at(o + 3)} << 24);
}

void Put(std::vector<uint8_t>& b, int field, int slot, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.at(static_cast<size_t>(field + 4 * slot + i)) = static_cast<uint8_t>(u >> (8 * i));
}

constexpr QRgb Frame = qRgb(255, 136, 136);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Black = qRgb(0, 0, 0);

// The alpha byte is forced to opaque so that a picture of any format compares equal to the qRgb
// constants.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }

// Brindle runs in a sub-folder ("tool") of the game's folder.
class BrindleTest : public ::testing::Test {
 protected:
  // The working folder becomes "tool", so a bare file name in a test lands there, while Game()
  // names the folder above it. The tests of the search order depend on this difference.
  void SetUp() override {
    fs::create_directories(Game("tool"));
    fs::current_path(Game("tool"));
  }
  std::string Game(const std::string& name) const { return dir_.Path() + "/" + name; }
  std::string DataFile() const { return Game("EnemySetData.dat"); }

  quill::test::TempDir dir_;
};

TEST_F(BrindleTest, FirstStartWritesTheDefaultsAndShowsNothing) {
  BrindleLogic b;
  b.Create();
  EXPECT_TRUE(b.Errors().empty());
  const std::vector<uint8_t> bytes = quill::test::ReadFile(DataFile());
  ASSERT_EQ(bytes.size(), 640u);
  // slot: cell width, cell height, box width, box height, hit points, score
  const std::array<std::array<int32_t, 6>, 20> expected{{{60, 40, 50, 30, 10, 200},
                                                        {60, 40, 50, 30, 10, 150},
                                                        {100, 100, 80, 80, 100, 800},
                                                        {100, 100, 80, 80, 100, 800},
                                                        {100, 100, 80, 80, 80, 700},
                                                        {70, 60, 50, 30, 10, 400},
                                                        {150, 86, 140, 46, 75, 500},
                                                        {50, 50, 50, 50, 5, 150},
                                                        {50, 50, 50, 50, 15, 550},
                                                        {50, 50, 50, 50, 25, 250},
                                                        {50, 50, 40, 40, 80, 300},
                                                        {50, 50, 40, 40, 35, 200},
                                                        {50, 50, 40, 40, 100, 400},
                                                        {146, 134, 106, 94, 2500, 2000},
                                                        {100, 100, 80, 80, 300, 800},
                                                        {50, 50, 50, 50, 15, 650},
                                                        {50, 50, 50, 50, 50, 400},
                                                        {64, 64, 64, 64, 800, 1500},
                                                        {0, 0, 0, 0, 0, 0},
                                                        {0, 0, 0, 0, 0, 0}}};
  for (int s = 0; s < 20; ++s) {
    SCOPED_TRACE(s);
    const auto& e = expected[static_cast<size_t>(s)];
    EXPECT_EQ(At(bytes, CellW, s), e[0]);
    EXPECT_EQ(At(bytes, CellH, s), e[1]);
    EXPECT_EQ(At(bytes, OffX, s), 0);
    EXPECT_EQ(At(bytes, OffY, s), 0);
    EXPECT_EQ(At(bytes, HitW, s), e[2]);
    EXPECT_EQ(At(bytes, HitH, s), e[3]);
    EXPECT_EQ(At(bytes, HitP, s), e[4]);
    EXPECT_EQ(At(bytes, Score, s), e[5]);
  }
  // The form's own texts stay until the first kind is shown.
  EXPECT_EQ(b.CurrentKind(), 0);
  // Box 1 holds the hit points once a kind is shown (800 for kind 17). Kind 0 has 10, so "200"
  // here can only be the form's starting text.
  EXPECT_EQ(b.BoxText(1), "200");
  EXPECT_EQ(b.BoxText(5), "Edit5");
  EXPECT_EQ(b.BoxText(8), "Edit8");
  EXPECT_TRUE(b.RenewalImage().isNull());
}

TEST_F(BrindleTest, KindButtonsWrapBothWays) {
  BrindleLogic b;
  b.Create();
  b.Next();
  EXPECT_EQ(b.CurrentKind(), 1);
  b.Previous();
  b.Previous();
  // One step back reaches kind 0 and the second wraps to 17, not 19: the last two slots of the
  // file are not kinds and the buttons skip them.
  EXPECT_EQ(b.CurrentKind(), 17);
  EXPECT_EQ(b.KindText(), "17");
  EXPECT_EQ(b.BoxText(1), "800");
  EXPECT_EQ(b.BoxText(3), "1500");
  EXPECT_EQ(b.BoxText(6), "64");
  b.Next();
  EXPECT_EQ(b.CurrentKind(), 0);
  EXPECT_EQ(b.BoxText(4), "200");
}

TEST_F(BrindleTest, ClicksSetCornersAndReorderThem) {
  BrindleLogic b;
  b.Create();
  auto box = [&b] {
    return std::array<int32_t, 4>{b.Renewal.HitLeft[0], b.Renewal.HitTop[0], b.Renewal.HitRight[0],
                                  b.Renewal.HitBottom[0]};
  };
  // Kind 0 starts with a 50 x 30 box centred in a 60 x 40 cell, which is (5, 5)-(55, 35). A click
  // with false moves the right bottom corner, so the left top stays at (5, 5).
  b.ImageMouseDown(30, 20, false);
  EXPECT_EQ(box(), (std::array<int32_t, 4>{5, 5, 30, 20}));
  // This puts the left top corner at (40, 30), beyond the right bottom at (30, 20). The corners
  // are swapped into order, so width and height cannot become negative.
  b.ImageMouseDown(40, 30, true);
  EXPECT_EQ(box(), (std::array<int32_t, 4>{30, 20, 40, 30}));
  // The click shows the kind with its new frame.
  ASSERT_FALSE(b.RenewalImage().isNull());
  EXPECT_EQ(Pixel(b.RenewalImage(), 30, 20), Frame);
  EXPECT_EQ(Pixel(b.RenewalImage(), 39, 29), Frame);
  // Right and bottom are exclusive: a box ending at (40, 30) has its last framed pixel at (39,
  // 29).
  EXPECT_NE(Pixel(b.RenewalImage(), 40, 30), Frame);
}

TEST_F(BrindleTest, TypingBeforeAnyKindIsShownEditsKindZero) {
  BrindleLogic b;
  b.Create();
  // EditChanged returns the text the box should now hold. The new value goes to kind 0 although
  // nothing has been shown yet, and the other boxes keep their starting texts.
  EXPECT_EQ(b.EditChanged(EditField::CellWidth, "77"), "77");
  EXPECT_EQ(b.Renewal.CellWidth[0], 77);
  EXPECT_EQ(b.BoxText(5), "Edit5");
  struct Case {
    const char* text;
    int32_t value;
  };
  // Text that is not wholly a number in the 32-bit range counts as 0, so 2147483648, one past the
  // largest value, gives 0 instead of wrapping. A leading space is accepted.
  for (const Case& c : {Case{"abc", 0}, Case{"", 0}, Case{"12x", 0}, Case{"-12", -12}, Case{" 42", 42},
                        Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN}, Case{"2147483648", 0}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(b.EditChanged(EditField::Score, c.text), std::to_string(c.value));
    EXPECT_EQ(b.Renewal.Score[0], c.value);
  }
}

TEST_F(BrindleTest, ApplyWritesTheEditedBytesAndChangesNothingElse) {
  BrindleLogic b;
  b.Create();
  std::vector<uint8_t> expected = quill::test::ReadFile(DataFile());
  for (int i = 0; i < 7; ++i) b.Next();  // kind 7, a 50 x 50 cell
  b.ImageMouseDown(3, 5, true);
  b.ImageMouseDown(44, 40, false);
  b.EditChanged(EditField::HitPoint, "32768");
  b.EditChanged(EditField::Score, "-1");
  b.Next();  // kind 8: both corners on one point
  b.ImageMouseDown(20, 20, true);
  b.ImageMouseDown(20, 20, false);
  // Copies of the state before Apply, compared afterwards to show that saving does not round the
  // values still being edited.
  const auto renewal = b.Renewal;
  std::array<std::string, 8> boxes;
  for (int i = 1; i <= 8; ++i) boxes[static_cast<size_t>(i - 1)] = b.BoxText(i);

  std::string error;
  ASSERT_TRUE(b.Apply(&error)) << error;
  // The file stores the distance from the cell's centre to the box's, with halves cut off. The box
  // (3, 5)-(44, 40) is 41 x 35, so x gives 3 + 20 - 25 = -2 and y gives 5 + 17 - 25 = -3.
  Put(expected, OffX, 7, -2);
  Put(expected, OffY, 7, -3);
  Put(expected, HitW, 7, 41);
  Put(expected, HitH, 7, 35);
  Put(expected, HitP, 7, 32768);
  Put(expected, Score, 7, -1);
  Put(expected, OffX, 8, -5);
  Put(expected, OffY, 8, -5);
  Put(expected, HitW, 8, 0);
  Put(expected, HitH, 8, 0);
  EXPECT_EQ(quill::test::ReadFile(DataFile()), expected);
  EXPECT_EQ(expected[480 + 28], 0x00);  // 32768 is stored whole
  EXPECT_EQ(expected[480 + 29], 0x80);
  EXPECT_EQ(b.Renewal.HitRight, renewal.HitRight);
  EXPECT_EQ(b.Renewal.Score, renewal.Score);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(b.BoxText(i), boxes[static_cast<size_t>(i - 1)]);

  // Read back, the odd box loses a pixel at its right and bottom edges.
  BrindleLogic again;
  // Reading goes back from the centre by half the size on each side: 25 - 2 = 23, and 23 - 20 = 3
  // to 23 + 20 = 43. The odd 41st pixel is lost, so the right edge is 43 and not 44.
  again.Create();
  EXPECT_TRUE(again.Errors().empty());
  EXPECT_EQ((std::array<int32_t, 4>{again.Renewal.HitLeft[7], again.Renewal.HitTop[7], again.Renewal.HitRight[7],
                                    again.Renewal.HitBottom[7]}),
            (std::array<int32_t, 4>{3, 5, 43, 39}));
  EXPECT_EQ(again.Renewal.HitPoint[7], 32768);
}

TEST_F(BrindleTest, SlotsBeyondTheKindsPassThroughAnExistingFile) {
  std::vector<uint8_t> file(640, 0);
  for (int s = 0; s < 20; ++s) {
    Put(file, CellW, s, 50);
    Put(file, CellH, s, 50);
  }
  // Slot 18 gets a different value in each field, so that a mixed-up field or slot would show. No
  // button reaches slots 18 and 19, yet Apply has to write them back.
  Put(file, CellW, 18, 40);
  Put(file, CellH, 18, 30);
  Put(file, OffX, 18, 1);
  Put(file, OffY, 18, -2);
  Put(file, HitW, 18, 11);
  Put(file, HitH, 18, 8);
  Put(file, HitP, 18, 70000);
  Put(file, Score, 18, 123456);
  Put(file, HitP, 19, -7);
  Put(file, Score, 19, INT32_MAX);
  quill::test::WriteFile(DataFile(), file);

  BrindleLogic b;
  b.Create();
  EXPECT_TRUE(b.Errors().empty());
  std::string error;
  ASSERT_TRUE(b.Apply(&error)) << error;
  const std::vector<uint8_t> out = quill::test::ReadFile(DataFile());
  ASSERT_EQ(out.size(), 640u);
  EXPECT_EQ(At(out, CellW, 18), 40);
  EXPECT_EQ(At(out, CellH, 18), 30);
  EXPECT_EQ(At(out, OffX, 18), 1);
  EXPECT_EQ(At(out, OffY, 18), -2);
  // Width 11 is read as 5 pixels on each side of the centre 20 + 1 = 21, which makes 16 to 26, and
  // is written as 10. The offset survives: 16 + 5 - 20 = 1.
  EXPECT_EQ(At(out, HitW, 18), 10);  // the odd width comes back even
  EXPECT_EQ(At(out, HitH, 18), 8);
  EXPECT_EQ(At(out, HitP, 18), 70000);
  EXPECT_EQ(At(out, Score, 18), 123456);
  EXPECT_EQ(At(out, HitP, 19), -7);
  EXPECT_EQ(At(out, Score, 19), INT32_MAX);
}

TEST_F(BrindleTest, AShortDataFileIsReportedAndKeptAsBadAtTheApply) {
  // An empty file and one a single byte short of 640 take the same path.
  for (size_t size : {size_t{0}, size_t{639}}) {
    SCOPED_TRACE(size);
    // The second pass would otherwise find the first pass's copy, and the check that Create makes
    // none would fail.
    fs::remove(DataFile() + ".bad");
    std::vector<uint8_t> file(size, 0x11);
    quill::test::WriteFile(DataFile(), file);
    BrindleLogic b;
    b.Create();
    ASSERT_EQ(b.Errors().size(), 1u);
    EXPECT_NE(b.Errors()[0].find("EnemySetData.dat.bad"), std::string::npos) << b.Errors()[0];
    EXPECT_EQ(b.Renewal.CellWidth, b.Original.CellWidth);
    EXPECT_EQ(b.Renewal.HitBottom, b.Original.HitBottom);
    EXPECT_EQ(b.Renewal.Score, b.Original.Score);
    // Create only reports the problem and works on with the defaults; the damaged file stays
    // untouched until Apply, which sets it aside as ".bad" before writing a new one.
    EXPECT_EQ(quill::test::ReadFile(DataFile()), file);
    EXPECT_FALSE(fs::exists(DataFile() + ".bad"));
    std::string error;
    ASSERT_TRUE(b.Apply(&error)) << error;
    EXPECT_EQ(quill::test::ReadFile(DataFile() + ".bad"), file);
    const std::vector<uint8_t> written = quill::test::ReadFile(DataFile());
    ASSERT_EQ(written.size(), 640u);
    EXPECT_EQ(At(written, Score, 17), 1500);
  }
}

TEST_F(BrindleTest, ALongerDataFileGivesItsFirstBytes) {
  std::vector<uint8_t> file(1000, 0);
  Put(file, CellW, 3, 80);
  Put(file, HitP, 3, 4321);
  Put(file, Score, 19, 99);
  quill::test::WriteFile(DataFile(), file);
  BrindleLogic b;
  b.Create();
  EXPECT_TRUE(b.Errors().empty());
  EXPECT_EQ(b.Renewal.CellWidth[3], 80);
  EXPECT_EQ(b.Renewal.HitPoint[3], 4321);
  std::string error;
  ASSERT_TRUE(b.Apply(&error)) << error;
  const std::vector<uint8_t> written = quill::test::ReadFile(DataFile());
  // The bytes after 640 are dropped without an error or a ".bad" copy. The first 640 come back
  // exactly because every box in them has zero size and offset, so no halving can round anything.
  EXPECT_EQ(written, std::vector<uint8_t>(file.begin(), file.begin() + 640));
  EXPECT_FALSE(fs::exists(DataFile() + ".bad"));
}

TEST_F(BrindleTest, AWriteProtectedDataFileIsNotReplaced) {
  std::vector<uint8_t> file = quill::EncodeEnemySetData(quill::DefaultEnemySetData());
  // 77 differs from both the default 10 and the 5 typed below, so the final comparison would
  // notice either of them being written.
  Put(file, HitP, 0, 77);
  quill::test::WriteFile(DataFile(), file);
  // On POSIX systems a rename over a file needs rights on its folder only, so these bits would not
  // by themselves stop a replacement; Apply has to refuse and name the reason.
  fs::permissions(DataFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  BrindleLogic b;
  b.Create();
  EXPECT_TRUE(b.Errors().empty());
  b.EditChanged(EditField::HitPoint, "5");
  std::string error;
  EXPECT_FALSE(b.Apply(&error));
  EXPECT_NE(error.find("write-protected"), std::string::npos) << error;
  EXPECT_EQ(quill::test::ReadFile(DataFile()), file);
}

TEST_F(BrindleTest, AFailedApplyIsReported) {
  // A folder can be neither read nor replaced as a file, so both Create and Apply must fail here,
  // each with a message, and the folder must remain.
  fs::create_directory(DataFile());  // a folder where the file should be
  BrindleLogic b;
  b.Create();
  EXPECT_EQ(b.Errors().size(), 1u);
  std::string error;
  EXPECT_FALSE(b.Apply(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(DataFile()));
}

TEST_F(BrindleTest, SheetsComeFromTheGameFolderOverTheWorkingFolder) {
  // Sheet 3 exists in both places with different colours, so the colour tells which file was
  // taken: red from the game's folder wins over green from the working folder. Sheet 4 exists only
  // in the working folder and is still found.
  quill::test::WriteSolidBmp("enemy3.bmp", 640, 120, 0x00ff00);
  quill::test::WriteSolidBmp(Game("BMP/ENEMY3.BMP"), 640, 120, 0xff0000);
  quill::test::WriteSolidBmp("Enemy4.Bmp", 640, 100, 0x0000ff);
  quill::test::WriteFile("Enemy2.bmp", {'B', 'M', 1, 2, 3});  // unreadable
  BrindleLogic b;
  b.Create();
  // Only the unreadable sheet 2 counts as an error. Sheet 1 has no file at all, which leaves it
  // null without a message.
  ASSERT_EQ(b.Errors().size(), 1u);
  EXPECT_NE(b.Errors()[0].find("Enemy2.bmp"), std::string::npos);
  EXPECT_TRUE(b.Sheet(1).isNull());
  EXPECT_TRUE(b.Sheet(2).isNull());
  EXPECT_EQ(Pixel(b.Sheet(3), 0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(Pixel(b.Sheet(4), 0, 0), qRgb(0, 0, 255));

  for (int i = 0; i < 5; ++i) b.Next();  // kind 5: sheet 3, a 70 x 60 cell
  EXPECT_EQ(Pixel(b.RenewalImage(), 30, 30), qRgb(255, 0, 0));
  EXPECT_EQ(Pixel(b.RenewalImage(), 10, 15), Frame);
  EXPECT_EQ(Pixel(b.RenewalImage(), 100, 100), White);
  b.Next();  // kind 6: sheet 4, a 150 x 86 cell, box (5, 20)-(145, 66)
  EXPECT_EQ(Pixel(b.OriginalImage(), 144, 65), Frame);
  EXPECT_EQ(Pixel(b.OriginalImage(), 145, 66), qRgb(0, 0, 255));
  EXPECT_EQ(Pixel(b.OriginalImage(), 149, 85), qRgb(0, 0, 255));
  EXPECT_EQ(Pixel(b.OriginalImage(), 150, 86), White);
  b.Next();  // kind 7: no sheet 5, the cell shows black
  EXPECT_EQ(Pixel(b.OriginalImage(), 25, 25), Black);
}

// A sheet is taken up to 640 x 1024 pixels, checked from its header in
// every layout, before anything is decoded.
TEST_F(BrindleTest, SheetsBeyondWhatAnEnemySheetCanBeAreRefused) {
  using quill::test::BmpLayout;
  using quill::test::DeclaredBmp;
  // The sizes sit on both sides of each limit: 640 x 1024 loads, while 641 wide or 1025 high is
  // refused. In a BMP a negative height means rows stored from the top down, so -30 loads as 30
  // and -1025 is refused as 1025. Zero width gets the other message, as no picture at all.
  const struct {
    std::vector<uint8_t> file;
    const char* refusal;  // what follows the path, or nothing when it loads
    QSize size;
  } cases[] = {
      {DeclaredBmp(BmpLayout::Rle8, 640, 1024), "", {640, 1024}},
      {DeclaredBmp(BmpLayout::Rle8, 641, 1), "it declares 641 x 1 pixels; 1 x 1 to 640 x 1024 are taken", {}},
      {DeclaredBmp(BmpLayout::Rle8, 640, 1025), "it declares 640 x 1025 pixels; 1 x 1 to 640 x 1024 are taken", {}},
      {DeclaredBmp(BmpLayout::Rle8, 5790, 5790), "it declares 5790 x 5790 pixels; 1 x 1 to 640 x 1024 are taken", {}},
      {DeclaredBmp(BmpLayout::Rgb24, 64, -30), "", {64, 30}},
      {DeclaredBmp(BmpLayout::Rgb24, 640, -1025, false), "it declares 640 x 1025 pixels; 1 x 1 to 640 x 1024 are taken",
       {}},
      {DeclaredBmp(BmpLayout::Rgb24, 0, 10), "not a BMP picture", {}},
      {DeclaredBmp(BmpLayout::Core24, 60, 40), "", {60, 40}},
      {DeclaredBmp(BmpLayout::Core24, 5790, 5790, false),
       "it declares 5790 x 5790 pixels; 1 x 1 to 640 x 1024 are taken", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    quill::test::WriteFile(Game("bmp/Enemy1.bmp"), c.file);
    BrindleLogic b;
    b.Create();
    if (*c.refusal == '\0') {
      EXPECT_TRUE(b.Errors().empty());
      EXPECT_EQ(b.Sheet(1).size(), c.size);
    } else {
      ASSERT_EQ(b.Errors().size(), 1u);
      EXPECT_EQ(b.Errors()[0], std::string("cannot read the sheet ../bmp/Enemy1.bmp: ") + c.refusal);
      EXPECT_TRUE(b.Sheet(1).isNull());
    }
  }
}

// Fourteen sheets of 1080 bytes, each claiming 5790 x 5790 pixels (134 MB
// once converted), cost next to nothing.
TEST_F(BrindleTest, SheetBombsAllocateNothing) {
  for (int i = 1; i <= 14; ++i)
    quill::test::WriteFile(Game("bmp/Enemy" + std::to_string(i) + ".bmp"),
                           quill::test::DeclaredBmp(quill::test::BmpLayout::Rle8, 5790, 5790));
  const std::string problem = quill::test::RunInChild(
      [] {
        // The peak is a high-water mark, so a large buffer counts even if it was freed before the
        // second reading. A child process keeps the other tests' memory use out of the figure.
        const size_t before = quill::test::PeakResidentBytes();
        BrindleLogic b;
        b.Create();
        // One converted sheet would take 5790 x 5790 x 4 bytes, about 134 MB, so decoding even one
        // goes far over the 32 MiB allowed. Code 2 means too much memory and 1 means wrong errors
        // or a loaded sheet.
        if (quill::test::PeakResidentBytes() - before >= (size_t{32} << 20)) return 2;
        return b.Errors().size() == 14 && b.Sheet(14).isNull() ? 0 : 1;
      },
      60000, size_t{1} << 30);
  EXPECT_EQ(problem, "");
}

TEST_F(BrindleTest, CellWidthsOutsideTheSheetShowNoCell) {
  struct Case {
    const char* width;
    QRgb inside;
  };
  // Widths 1 to 640 fit a sheet; 0, -5 and 641 leave the area white. Width 640 shows black, since
  // no sheet file exists here.
  for (const Case& c : {Case{"0", White}, Case{"641", White}, Case{"-5", White}, Case{"640", Black}}) {
    SCOPED_TRACE(c.width);
    BrindleLogic b;
    b.Create();
    b.EditChanged(EditField::CellWidth, c.width);
    // The largest 32-bit height has to be cut to the picture without overflowing.
    b.EditChanged(EditField::CellHeight, "2147483647");
    // Leaving the kind and coming back draws it with the typed sizes. The box keeps its corners,
    // so the frame still starts at (5, 5), and Original still shows its own 60 x 40 cell.
    b.Next();
    b.Previous();
    EXPECT_EQ(Pixel(b.RenewalImage(), 20, 20), c.inside);
    EXPECT_EQ(Pixel(b.RenewalImage(), 5, 5), Frame);
    EXPECT_EQ(Pixel(b.OriginalImage(), 20, 20), Black);
  }
}

TEST_F(BrindleTest, NamesResolveWithoutRegardToCase) {
  // Parts that exist take their spelling on disk, and parts that do not ("New", "x.dat") stay as
  // asked, so a name for a file yet to be written resolves too.
  quill::test::WriteFile(Game("Bmp/Enemy1.BMP"), {1});
  EXPECT_EQ(quill::brindle::ResolveName("..\\bmp\\ENEMY1.bmp"), "../Bmp/Enemy1.BMP");
  EXPECT_EQ(quill::brindle::ResolveName("..\\bmp\\New\\x.dat"), "../Bmp/New/x.dat");
  EXPECT_EQ(quill::brindle::ResolveName("..\\EnemySetData.dat"), "../EnemySetData.dat");
}

// The real program, headless: the window grabbed after one "次へ".
TEST_F(BrindleTest, TheProgramShowsItsWindow) {
  // Cell 0 is blue and everything from x = 60 is green, so green in the window proves that the one
  // step to kind 1 took effect.
  quill::test::WriteBmp(Game("bmp/Enemy1.bmp"), 640, 80, [](int x, int) { return x < 60 ? 0x0000ffu : 0x00ff00u; });
  const std::string shot = Game("shot.png");
  const std::string command = "QT_QPA_PLATFORM=offscreen '" BRINDLE_EXE
                              "' --screenshot '" + shot + "' --next 1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(quill::test::ReadFile(DataFile()).size(), 640u);
  QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(494, 400));
  // Kind 1 is cell 1 of sheet 1 (60 x 40), framed from (5, 5) to (55, 35).
  EXPECT_EQ(Pixel(image, 8 + 30, 24 + 20), qRgb(0, 255, 0));
  // The two pictures start at (8, 24) and (232, 24) in the window; the second number of each sum
  // is a position inside the picture.
  EXPECT_EQ(Pixel(image, 232 + 30, 24 + 20), qRgb(0, 255, 0));
  EXPECT_EQ(Pixel(image, 232 + 5, 24 + 5), Frame);
  EXPECT_EQ(Pixel(image, 232 + 54, 24 + 34), Frame);
  EXPECT_EQ(Pixel(image, 232 + 100, 24 + 100), White);
  // Some ink where the kind buttons' caption is written.
  int dark = 0;
  for (int y = 272; y < 290; ++y)
    for (int x = 320; x < 440; ++x) dark += qGray(image.pixel(x, y)) < 100;
  // The threshold is low against the 18 x 120 = 2160 pixels searched, so the check asks for some
  // drawn text and not for a particular font.
  EXPECT_GT(dark, 50);
}

}  // namespace

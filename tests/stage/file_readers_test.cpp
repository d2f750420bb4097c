// Every reader of a player or designer file, over files of exactly the
// record's size, longer ones, shorter ones and missing ones.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "formats/enemy_set_data.h"
#include "formats/file_io.h"
#include "formats/playdata.h"
#include "formats/stage_data.h"
#include "platform/errors.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "support/key.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

// Byte i is i * mul + add cut to eight bits: mul 13 and add 1 give 1, 14, 27. The multipliers used
// below are odd, so no value comes twice within 256 bytes, and bytes read from a slightly wrong
// offset do not match.
std::vector<uint8_t> Pattern(size_t size, int mul, int add) {
  std::vector<uint8_t> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(static_cast<int>(i) * mul + add);
  return b;
}

struct Reader {
  const char* what;
  const char* file;  // on disk
  // Has to survive decoding and encoding unchanged, because read gives back what the object holds,
  // for most entries encoded anew.
  std::vector<uint8_t> golden;
  // Runs the real reader on a fresh object and gives back the record it holds.
  std::function<std::vector<uint8_t>()> read;
};

class FileReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteStatusPictures();
    test::WriteSolidBmp("parts.bmp", 300, 100, 0x808080);
    std::filesystem::create_directory("PlayData");
    defs::Alpha = &alpha;
  }
  void TearDown() override { defs::Alpha = nullptr; }

  std::vector<Reader> Readers() const {
    std::vector<uint8_t> random(2048);
    for (int i = 0; i < 1024; ++i) {
      // 37 is odd, so the values run through 0..1023 once each. They are stored low byte first: i
      // = 7 gives 264, written as 8 and 1.
      const int v = (i * 37 + 5) % 1024;
      random[2 * i] = static_cast<uint8_t>(v);
      random[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    TStageData stage;
    // The pattern fills the whole record; the name is then replaced by the picture from SetUp,
    // because LoadStage needs the parts picture too. The temporary vector lives to the end of this
    // statement, long enough for the decoder.
    DecodeStageData(Pattern(StageDataSize, 13, 1).data(), StageDataSize, stage);
    stage.PartsFileName.Set("parts.bmp");
    auto play = std::make_unique<TPlayData>();
    play->Keys[1] = 0x26;
    play->Keys[PlayDataLastFrame] = 0xFF;
    play->PlayerName.Set("QRS");
    play->Score = 0x01020304;
    play->Level = 1;
    play->Character = 2;
    play->Stage = 4;
    std::vector<uint8_t> playBytes(PlayDataSize);
    EncodePlayData(*play, playBytes.data());

    const auto enemyImage = [](const char* name) {
      TEnemySetData d;
      ReadEnemySetFile(name, d);
      return EncodeEnemySetData(d);
    };
    const auto stageImage = [](const char* name) {
      TStageData s;
      ReadStageFile(name, s);
      return EncodeStageData(s);
    };
    return {
        {"random table", "Random.rtd", random,
         [] {
           Talpha16 a;
           // Gives the table known contents, so a load that leaves it alone returns the same 2048
           // zero bytes each time.
           for (int i = 0; i < 1024; ++i) a.RandomTable[i] = 0;
           a.LoadRandomTable("Random.rtd");
           std::vector<uint8_t> out;
           for (int i = 0; i < 1024; ++i) {
             out.push_back(static_cast<uint8_t>(a.RandomTable[i]));
             out.push_back(static_cast<uint8_t>(a.RandomTable[i] >> 8));
           }
           return out;
         }},
        {"key table", "KeyCon.dat", {65, 66, 67, 68, 69, 70, 71, 72},
         [] {
           // Nothing is called to load the file: building the object reads it. The ranking entry
           // below relies on the same in TSTG.
           TKEY k;
           return std::vector<uint8_t>{k.KeyA, k.KeyB, k.KeyC, k.KeyD, k.KeyUp, k.KeyDown, k.KeyLeft, k.KeyRight};
         }},
        {"settings", "config.dat", Pattern(ConfigDataSize, 5, 1),
         [] {
           TSTG stg;
           stg.LoadConfig();
           return std::vector<uint8_t>(stg.ConfigData.begin(), stg.ConfigData.end());
         }},
        {"ranking", "hisc.scr", Pattern(HiScoreTableSize, 7, 3),
         [] {
           TSTG stg;
           std::vector<uint8_t> out(HiScoreTableSize);
           stg.EncodeHiScores(out.data());
           return out;
         }},
        {"game's stage reader", "stage3.stg", EncodeStageData(stage),
         [] {
           TSTG stg;
           stg.LoadStage("stage3.stg", 3);
           return EncodeStageData(stg.Stage);
         }},
        {"game's enemy data reader", "EnemySetData.dat", Pattern(EnemySetDataSize, 11, 2),
         [] {
           TSTG stg;
           // A file that cannot be used may end in an exception. Catching it lets the lambda still
           // return the record the object holds, which the missing and shorter cases compare.
           try {
             stg.LoadEnemySetData();
           } catch (const EInOutError&) {
           }
           return EncodeEnemySetData(stg.EnemySet);
         }},
        {"editors' stage reader", "edit.stg", EncodeStageData(stage), [stageImage] { return stageImage("edit.stg"); }},
        {"editors' enemy data reader", "edit.dat", Pattern(EnemySetDataSize, 3, 9),
         [enemyImage] { return enemyImage("edit.dat"); }},
        {"play data", "PlayData/PlayData7.PDF", playBytes,
         [] {
           TSTG stg;
           auto r = std::make_unique<TPlayData>();
           // Named with a backslash here and with a slash in the entry; both have to lead to the
           // same file.
           stg.ReadPlayData("PlayData\\PlayData7.PDF", *r);
           std::vector<uint8_t> out(PlayDataSize);
           EncodePlayData(*r, out.data());
           return out;
         }},
    };
  }

  test::HeadlessGame game;
  Talpha16 alpha;
};

TEST_F(FileReadersTest, ExactAndLongerFilesGiveTheirFirstBytesShorterOnesCountAsMissing) {
  for (const Reader& r : Readers()) {
    SCOPED_TRACE(r.what);
    std::filesystem::remove(r.file);
    // What the object holds after a failed read, the yardstick for the shorter files. If it
    // equalled golden, no later check could tell a read from a refusal, so the ASSERT then ends
    // the whole test, remaining readers included.
    const std::vector<uint8_t> missing = r.read();
    ASSERT_NE(missing, r.golden);

    test::WriteFile(r.file, r.golden);
    EXPECT_EQ(r.read(), r.golden) << "exact";

    for (size_t extra : {size_t{1}, size_t{5000}}) {
      std::vector<uint8_t> longer = r.golden;
      longer.resize(longer.size() + extra, 0xEE);
      test::WriteFile(r.file, longer);
      EXPECT_EQ(r.read(), r.golden) << "longer by " << extra;
    }

    // The two ends of the short range: an empty file and one lacking a single byte, 0 and 7 bytes
    // for the eight-byte key table. Neither may leave a partly filled record.
    for (size_t keep : {size_t{0}, r.golden.size() - 1}) {
      test::WriteFile(r.file, std::vector<uint8_t>(r.golden.begin(), r.golden.begin() + keep));
      EXPECT_EQ(r.read(), missing) << "shorter: " << keep << " bytes";
    }
    EXPECT_FALSE(std::filesystem::exists(BadCopyName(r.file)));  // reading alone keeps no copy
  }
}

}  // namespace
}  // namespace quill

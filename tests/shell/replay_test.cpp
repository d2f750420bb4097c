/*
 * Checks recorded games from the 90016-byte record up to whole games driven through the menus.
 * Lower tests encode, decode, read and write a TPlayData directly. The middle ones set the form's
 * scene, frame number and mode flags by hand, feed keys through a poll and call one form method at
 * a time. The last two run complete frames: keys are packed into one byte per frame, saved to a
 * numbered slot file, read back and fed into the key state until the end mark stops the replay.
 * PlayFrame links these steps, as it indexes the key byte both when recording and when replaying.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/stage_data.h"
#include "platform/errors.h"
#include "platform/vk.h"
#include "shell/form.h"
#include "shell/play_input.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

// Letter keys have virtual key codes equal to their uppercase ASCII codes, so character literals
// can stand beside the vk constants in one key set.
constexpr int kA = 'Z', kB = 'X', kC = 'C';

// Neighbouring fields get different values, so a field that is shifted or swapped shows up in the
// encoded bytes. Level, character and stage must also stay within what ReadPlayData accepts,
// because other tests write this record to disk and expect it to load.
TPlayData SampleRecord() {
  TPlayData r;
  r.Keys[0] = 0x11;
  r.Keys[1] = 0x26;
  r.Keys[PlayDataLastFrame] = 0xFE;
  r.AverageFps = 40;
  for (size_t i = 0; i < r.Reserved1.size(); ++i) r.Reserved1[i] = static_cast<uint8_t>(0xA0 + i);
  r.PlayerName.Set("ABC");
  r.Character = 2;
  r.Reserved2 = {0xB1, 0xB2};
  r.Score = 0x12345678;
  r.Level = -1;
  r.Stage = 13;
  r.Reserved3 = {0xC1, 0xC2};
  return r;
}

// EncodePlayData fills a buffer owned by the caller, which has to be PlayDataSize bytes long
// beforehand.
std::vector<uint8_t> Encoded(const TPlayData& r) {
  std::vector<uint8_t> raw(PlayDataSize);
  EncodePlayData(r, raw.data());
  return raw;
}

// Offsets are written as plain numbers on purpose of the check: a changed field size moves all
// later fields and makes existing slot files unreadable. Key bytes fill 0 to 89990, the name is a
// length byte and three characters, and the score is stored low byte first, so 0x12345678 becomes
// 78 56 34 12.
TEST(PlayDataRecord, GoldenBytesAtTheirOffsets) {
  const std::vector<uint8_t> b = Encoded(SampleRecord());
  ASSERT_EQ(b.size(), 90016u);
  EXPECT_EQ(b[0], 0x11);
  EXPECT_EQ(b[1], 0x26);
  EXPECT_EQ(b[89990], 0xFE);
  EXPECT_EQ(b[89991], 40);
  EXPECT_EQ(b[89992], 0xA0);
  EXPECT_EQ(b[90000], 0xA8);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 90001, b.begin() + 90005), (std::vector<uint8_t>{3, 'A', 'B', 'C'}));
  EXPECT_EQ(b[90005], 2);
  EXPECT_EQ(b[90006], 0xB1);
  EXPECT_EQ(b[90007], 0xB2);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 90008, b.begin() + 90012), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(b[90012], 0xFF);  // level -1
  EXPECT_EQ(b[90013], 13);
  EXPECT_EQ(b[90014], 0xC1);
  EXPECT_EQ(b[90015], 0xC2);
}

// Decoding must not validate or clamp anything. The pattern gives the name's length byte at 90001
// the value (90001 * 7 + 3) mod 256 = 250, far above the three characters it can hold, and even
// that has to come back unchanged.
TEST(PlayDataRecord, RoundTripKeepsEveryByte) {
  std::vector<uint8_t> raw(PlayDataSize);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7 + 3);
  raw[90008 + 3] = 0x80;  // a negative score
  auto r = std::make_unique<TPlayData>();
  DecodePlayData(raw.data(), *r);
  EXPECT_LT(r->Score, 0);
  EXPECT_EQ(Encoded(*r), raw);
}

// Seven inputs share one byte and bit 0 stays clear, so all of them together give 0xFE. Up, right
// and A make 0x26, while left is 0x08, down 0x10, pushed B 0x40 and pushed C 0x80.
TEST(PlayDataRecord, InputBitsOfOneFrame) {
  struct Case {
    uint8_t up, right, left, down, a, pushB, pushC, want;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0x00}, {1, 1, 0, 0, 1, 0, 0, 0x26}, {0, 0, 1, 0, 0, 0, 0, 0x08},
      {0, 0, 0, 1, 0, 0, 0, 0x10}, {0, 0, 0, 0, 0, 1, 0, 0x40}, {0, 0, 0, 0, 0, 0, 1, 0x80},
      {1, 1, 1, 1, 1, 1, 1, 0xFE},
  };
  for (const Case& c : cases) {
    TKEY k;
    k.Up = c.up, k.Right = c.right, k.Left = c.left, k.Down = c.down, k.A = c.a, k.PushB = c.pushB, k.PushC = c.pushC;
    k.B = 1;  // held, not pressed: not recorded
    EXPECT_EQ(PackPlayInput(k), c.want);
    // Unpacking starts from a fresh key state, so packing it again shows that each of the seven
    // inputs was restored from the byte alone.
    TKEY back;
    back.Escape = 1;
    UnpackPlayInput(c.want, back);
    EXPECT_EQ(PackPlayInput(back), c.want);
    EXPECT_EQ(back.Escape, 1);  // the rest stays as polled
  }
}

// Tests here work on a form that has run its loading scene but no later one, and so set the scene,
// flags and frame number they need themselves.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    form = std::make_unique<TForm1>();
    ASSERT_FALSE(form->StartupFailed);
    form->RunScene();  // load pictures and sheets
  }
  // Updates the key state without running a scene. A push counts only on the poll where the key
  // goes down, so a test that wants the same key twice has to poll without it in between.
  void Poll(std::set<int> keys = {}) {
    game.backend.Keys = std::move(keys);
    form->Key->Poll();
  }
  void WriteRecord(const std::string& name, const TPlayData& r) { test::WriteFile(name, Encoded(r)); }
  // Declared before the form, so the headless backend is constructed first and outlives the form
  // during destruction.
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

// Rejection has to happen before the caller's buffer is touched. Key byte 5 and the score serve as
// sentinels, and both must survive each bad file.
TEST_F(ReplayTest, ReadRejectsBadFilesAndLeavesTheBuffer) {
  std::filesystem::create_directory("PlayData");
  TPlayData& buf = *form->PlayData;
  buf.Keys[5] = 0x42;
  buf.Score = 777;
  struct Case {
    const char* what;
    size_t size;
    int8_t level;
    uint8_t character, stage;
  } cases[] = {
      {"short", 90015, 0, 0, 1},      {"level 2", 90016, 2, 0, 1},    {"level -2", 90016, -2, 0, 1},
      {"character 3", 90016, 0, 3, 1}, {"stage 7", 90016, 0, 0, 7},    {"stage 10", 90016, 0, 0, 10},
      {"stage 16", 90016, 0, 0, 16},
  };
  for (const Case& c : cases) {
    TPlayData r = SampleRecord();
    r.Level = c.level;
    r.Character = c.character;
    r.Stage = c.stage;
    std::vector<uint8_t> raw = Encoded(r);
    // Cuts the last byte off in the "short" case, 90015 instead of 90016; the other cases keep
    // their full length and fail only on the field they name.
    raw.resize(c.size, 0);
    test::WriteFile("PlayData/PlayData3.PDF", raw);
    EXPECT_FALSE(form->Stg->ReadPlayData("PlayData\\PlayData3.PDF", buf)) << c.what;
    EXPECT_EQ(buf.Keys[5], 0x42) << c.what;
    EXPECT_EQ(buf.Score, 777) << c.what;
  }
  EXPECT_FALSE(form->Stg->ReadPlayData("PlayData\\PlayData4.PDF", buf));  // missing
  // Leaves the lower-case folder as the only candidate, so the read that follows has to match both
  // folder and file name without regard to case.
  std::filesystem::remove_all("PlayData");
  WriteRecord("playdata/playdata3.pdf", SampleRecord());  // names match in any case
  EXPECT_TRUE(form->Stg->ReadPlayData("PlayData\\PlayData3.PDF", buf));
  EXPECT_EQ(buf.Score, 0x12345678);
  EXPECT_EQ(buf.Stage, 13);
  std::vector<uint8_t> longer = Encoded(SampleRecord());
  longer.resize(longer.size() + 100, 0xEE);  // read from its first bytes
  // Cleared so that the score checked below must come from the longer file and not from the
  // previous read.
  buf.Score = 0;
  test::WriteFile("playdata/playdata3.pdf", longer);
  EXPECT_TRUE(form->Stg->ReadPlayData("PlayData\\PlayData3.PDF", buf));
  EXPECT_EQ(buf.Score, 0x12345678);
}

// The save replaces a readable slot file without keeping a copy. It also clears a leftover
// temporary file of its own slot, but must leave those of other slots alone, which is why two
// directory entries remain at the end.
TEST_F(ReplayTest, WriteNeedsThePlayDataFolderAndReplacesTheFile) {
  const TPlayData r = SampleRecord();
  EXPECT_THROW(form->Stg->WritePlayData("PlayData\\PlayData0.PDF", r), EInOutError);
  EXPECT_FALSE(std::filesystem::exists("PlayData"));  // never created

  std::filesystem::create_directory("PlayData");
  test::WriteFile("PlayData/PlayData0.PDF", Encoded(SampleRecord()));
  test::WriteFile("PlayData/PlayData0.PDF.tmp4242", {1});  // left by a save that was killed
  test::WriteFile("PlayData/PlayData1.PDF.tmp4242", {1});  // another slot's
  form->Stg->WritePlayData("PlayData\\PlayData0.PDF", r);
  EXPECT_EQ(test::ReadFile("PlayData/PlayData0.PDF"), Encoded(r));
  EXPECT_FALSE(std::filesystem::exists("PlayData/PlayData0.PDF.tmp4242"));
  EXPECT_TRUE(std::filesystem::exists("PlayData/PlayData1.PDF.tmp4242"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("PlayData"), {}), 2);  // no copy, no temporary
}

// Damaged, too short or out-of-range files are moved aside before the new record takes their name,
// so a save does not destroy them. From the second pass on, a .bad file already exists and has to
// give way to the newer one.
TEST_F(ReplayTest, ASlotFileThatCannotBeReadIsKeptAsBadByTheSave) {
  std::filesystem::create_directory("PlayData");
  const TPlayData r = SampleRecord();
  TPlayData wrongStage = SampleRecord();
  wrongStage.Stage = 9;
  TPlayData wrongLevel = SampleRecord();
  wrongLevel.Level = 5;
  for (const std::vector<uint8_t>& unreadable :
       {std::vector<uint8_t>{1, 2, 3}, Encoded(wrongStage), Encoded(wrongLevel)}) {
    test::WriteFile("PlayData/PlayData5.PDF", unreadable);
    EXPECT_FALSE(form->Stg->ReadPlayData("PlayData\\PlayData5.PDF", *form->PlayData));
    form->Stg->WritePlayData("PlayData\\PlayData5.PDF", r);
    EXPECT_EQ(test::ReadFile("PlayData/PlayData5.PDF.bad"), unreadable);
    EXPECT_EQ(test::ReadFile("PlayData/PlayData5.PDF"), Encoded(r));
  }
}

// Records two frames, then replays the same buffer with the form switched from Recording to
// Replaying. ReplayAndRecord returns true while the frame should go on and false once the replay
// has ended.
TEST_F(ReplayTest, RecordedFramesReplayAndStopAtTheMark) {
  form->Recording = 1;
  form->PlayFrame = 1;
  Poll({vk::Up, vk::Right, kA});
  ASSERT_TRUE(form->ReplayAndRecord());
  EXPECT_EQ(form->PlayData->Keys[1], 0x26);
  form->PlayFrame = 2;
  Poll({kB, kC});
  ASSERT_TRUE(form->ReplayAndRecord());
  EXPECT_EQ(form->PlayData->Keys[2], 0xC0);
  // RecordInput pulls a frame number past the end back to 89990 before storing, so the write stays
  // inside Keys and later input overwrites the last byte.
  form->PlayFrame = PlayDataLastFrame + 3;  // a long recording keeps its last byte
  Poll({vk::Down});
  form->RecordInput();
  EXPECT_EQ(form->PlayFrame, PlayDataLastFrame);
  EXPECT_EQ(form->PlayData->Keys[PlayDataLastFrame], 0x10);

  form->Recording = 0;
  form->Replaying = 1;
  // The mark is placed by hand right after the two recorded frames, so frame 3 is where the replay
  // has to stop.
  form->PlayData->Keys[3] = PlayEndMark;
  Poll({vk::Escape});  // real keys other than the seven stay
  form->PlayFrame = 1;
  ASSERT_TRUE(form->ReplayAndRecord());
  const TKEY& k = *form->Key;
  EXPECT_EQ(k.Up + k.Right + k.A, 3);
  EXPECT_EQ(k.Left + k.Down + k.PushB + k.PushC, 0);
  EXPECT_EQ(k.Escape, 1);
  // There is no new poll here: Up is still set from frame 1, and the feed has to clear it as well
  // as set B and C.
  form->PlayFrame = 2;
  ASSERT_TRUE(form->ReplayAndRecord());
  EXPECT_EQ(k.PushB + k.PushC, 2);
  EXPECT_EQ(k.Up, 0);
  form->PlayFrame = 3;
  form->SceneState = gsPlaying;
  EXPECT_FALSE(form->ReplayAndRecord());
  EXPECT_EQ(form->SceneState, gsGameOver);
  EXPECT_EQ(form->SceneInit, 1);
  EXPECT_EQ(form->Replaying, 0);

  // No end mark: the replay stops after the last frame instead of reading on.
  form->Replaying = 1;
  // Frame 89991 is one past the last key byte, so ReplayFeed must check the range before it looks
  // for a mark.
  form->PlayFrame = PlayDataLastFrame + 1;
  EXPECT_FALSE(form->ReplayFeed());
}

// The mark goes into the byte before the current frame: with PlayFrame at 50 it lands in Keys[49].
// The stage byte is 10 + 3 = 13, the form for a single selected stage.
TEST_F(ReplayTest, F12SavesOnceWithTheMarkBeforeTheFrame) {
  TSTG& s = *form->Stg;
  s.Score = 123456;
  s.Level = 1;
  s.Character = 1;
  s.PlayerName.Set("XYZ");
  form->StageNo = 3;
  form->StageSelectMode = 1;
  form->PlayDataSlot = 7;
  form->Recording = 1;
  form->PlayFrame = 50;
  Poll();
  // F12 goes down after the poll, so F12Save has to see the key as it is now and not as last
  // polled. It stays down for the rest of the test.
  game.backend.Keys = {vk::F12};
  // No folder: the error reaches the frame loop and the recording has ended.
  EXPECT_THROW(form->F12Save(), EInOutError);
  EXPECT_EQ(form->Recording, 0);

  std::filesystem::create_directory("PlayData");
  form->Recording = 1;
  form->PlayFrame = 50;
  form->F12Save();
  EXPECT_EQ(form->Recording, 0);
  EXPECT_EQ(form->PlayFrame, 0);
  auto saved = std::make_unique<TPlayData>();
  ASSERT_TRUE(s.ReadPlayData("PlayData\\PlayData7.PDF", *saved));
  EXPECT_EQ(saved->Keys[49], PlayEndMark);
  EXPECT_NE(saved->Keys[50], PlayEndMark);
  EXPECT_EQ(saved->Stage, 13);
  EXPECT_EQ(saved->Score, 123456);
  EXPECT_EQ(saved->Level, 1);
  EXPECT_EQ(saved->Character, 1);
  EXPECT_EQ(saved->PlayerName.Str(), "XYZ");
  // With the file gone and F12 still held, a second save would show up as a new file.
  std::filesystem::remove("PlayData/PlayData7.PDF");
  form->F12Save();  // not recording any more
  EXPECT_FALSE(std::filesystem::exists("PlayData/PlayData7.PDF"));
}

// Unlike F12Save, this path reports a failed write itself and does not throw, so the stage change
// can go on. StageNo has already advanced, so the stage byte is 10 + 5 - 1 = 14, and the mark lies
// four frames ahead, at 100 + 4.
TEST_F(ReplayTest, StageClearSaveReportsItsOwnError) {
  form->Recording = 1;
  form->StageSelectMode = 1;
  form->StageNo = 5;  // stage 4 was cleared
  form->PlayFrame = 100;
  EXPECT_NO_THROW(form->EndRecordingAtStageClear());
  EXPECT_EQ(form->Recording, 0);
  EXPECT_EQ(game.backend.Errors.size(), 1u);

  std::filesystem::create_directory("PlayData");
  form->Recording = 1;
  form->PlayFrame = 100;
  form->EndRecordingAtStageClear();
  auto saved = std::make_unique<TPlayData>();
  ASSERT_TRUE(form->Stg->ReadPlayData("PlayData\\PlayData0.PDF", *saved));
  EXPECT_EQ(saved->Stage, 14);
  EXPECT_EQ(saved->Keys[104], PlayEndMark);
}

// Up and Down move by one slot, Left and Right by ten, all wrapping within 0 to 99: Left from 0
// gives 90, and Right from 95 gives 5. MenuAux is 1 only where the slot under the cursor has a
// readable file, here slot 99.
TEST_F(ReplayTest, SelectCursorWrapsAndShowsWhetherASlotHoldsData) {
  std::filesystem::create_directory("PlayData");
  TPlayData r = SampleRecord();
  WriteRecord("PlayData/PlayData99.PDF", r);
  form->Replaying = 1;
  form->SceneState = gsPlayDataSelect;
  form->SceneInit = 1;
  Poll();
  form->PlayDataSelect();
  EXPECT_EQ(form->MenuCursor, 0);
  EXPECT_EQ(form->MenuAux, 0);
  EXPECT_EQ(form->SubCursor, 9);
  struct Step {
    int key;
    int32_t want;
    int32_t aux;
  } steps[] = {{vk::Up, 99, 1}, {vk::Down, 0, 0}, {vk::Left, 90, 0}, {vk::Right, 0, 0},
               {vk::Up, 99, 1}, {vk::Down, 0, 0}, {vk::Down, 1, 0}};
  for (const Step& st : steps) {
    Poll({st.key});
    form->PlayDataSelect();
    // The released poll makes the next key a new press, which the two Down steps in a row depend
    // on.
    Poll();
    form->PlayDataSelect();
    EXPECT_EQ(form->MenuCursor, st.want);
    EXPECT_EQ(form->MenuAux, st.aux) << st.want;
  }
  form->MenuCursor = 95;
  Poll({vk::Right});
  form->PlayDataSelect();
  EXPECT_EQ(form->MenuCursor, 5);
  EXPECT_EQ(form->SubCursor, 9);

  // An empty slot cannot be replayed.
  Poll({kA});
  form->PlayDataSelect();
  EXPECT_EQ(form->SceneState, gsPlayDataSelect);
}

// A stage byte of 13 replays stage 3 alone, while 4 means a full game and starts at stage 1.
// Speeds follow the record's character, and the score starts at 0 instead of the recorded one.
TEST_F(ReplayTest, ChoosingASlotStartsTheReplayOrTheRecording) {
  std::filesystem::create_directory("PlayData");
  TPlayData r = SampleRecord();  // stage 13, character 2, level -1
  WriteRecord("PlayData/PlayData0.PDF", r);
  r.Stage = 4;
  r.Character = 1;
  WriteRecord("PlayData/PlayData1.PDF", r);
  TSTG& s = *form->Stg;
  struct Case {
    int32_t slot;
    int32_t stage;
    uint8_t single, move, slow;
  } cases[] = {{0, 3, 1, 5, 5}, {1, 1, 0, 7, 5}};
  for (const Case& c : cases) {
    form->Replaying = 1;
    form->Recording = 0;
    form->SceneState = gsPlayDataSelect;
    form->SceneInit = 1;
    s.Score = 99;
    Poll();
    form->PlayDataSelect();
    for (int32_t i = 0; i < c.slot; ++i) {
      Poll({vk::Down});
      form->PlayDataSelect();
      Poll();
    }
    Poll({kA});
    form->PlayDataSelect();
    EXPECT_EQ(form->SceneState, gsNewGame) << c.slot;
    EXPECT_EQ(form->SceneInit, 1);
    EXPECT_EQ(form->StageNo, c.stage);
    EXPECT_EQ(form->StageSelectMode, c.single);
    EXPECT_EQ(form->PlayFrame, 0);
    EXPECT_EQ(s.Level, -1);
    EXPECT_EQ(s.Score, 0);
    EXPECT_EQ(s.MoveSpeed, c.move);
    EXPECT_EQ(s.SlowSpeed, c.slow);
    EXPECT_EQ(s.PlayerName.Str(), "ABC");
  }

  // Recording: any slot, file or not, goes to the name entry.
  form->Replaying = 0;
  form->Recording = 1;
  form->SceneState = gsPlayDataSelect;
  form->SceneInit = 1;
  Poll();
  form->PlayDataSelect();
  // Slot 90 has no file, which would block a replay but not a recording. The choice is kept in
  // PlayDataSlot because MenuCursor is reset for the name entry.
  Poll({vk::Left});
  form->PlayDataSelect();
  Poll({kC});
  form->PlayDataSelect();
  EXPECT_EQ(form->SceneState, gsNameEntry);
  EXPECT_EQ(form->SceneInit, 0);
  EXPECT_EQ(form->PlayDataSlot, 90);
  EXPECT_EQ(form->MenuCursor, 0);
}

// Without the file the title stays, and the idle count returns to 0. With it, the demo takes the
// character and keys from the record but keeps the player's own name, which a normal replay would
// replace.
TEST_F(ReplayTest, AttractDemoNeedsDemoFile) {
  form->SceneState = gsTitle;
  form->TitleIdleFrames = 501;
  form->DemoMode = 1;
  form->BeginAttractDemo();
  EXPECT_EQ(form->SceneState, gsTitle);
  EXPECT_EQ(form->DemoMode, 0);
  EXPECT_EQ(form->TitleIdleFrames, 0);

  TPlayData r = SampleRecord();
  r.Stage = 13;  // the demo is always a full game from stage 1
  WriteRecord("Demo.PDF", r);
  form->Stg->PlayerName.Set("ME");
  form->BeginAttractDemo();
  EXPECT_EQ(form->SceneState, gsNewGame);
  EXPECT_EQ(form->SceneInit, 1);
  EXPECT_EQ(form->DemoMode, 1);
  EXPECT_EQ(form->Replaying, 1);
  EXPECT_EQ(form->Recording, 0);
  EXPECT_EQ(form->StageNo, 1);
  EXPECT_EQ(form->StageSelectMode, 0);
  EXPECT_EQ(form->Stg->Character, 2);
  EXPECT_EQ(form->Stg->PlayerName.Str(), "ME");
  EXPECT_EQ(form->PlayData->Keys[1], 0x26);

  // Any button in a demo frame goes back to the title.
  Poll({kB});
  form->SceneState = gsPlaying;
  form->EndDemoOnButton();
  EXPECT_EQ(form->SceneState, gsTitle);
  EXPECT_EQ(form->SceneInit, 1);
}

// A whole game through the menus: recorded, saved with F12, replayed frame
// by frame to its end mark. Needs the play frame to call ReplayAndRecord.
class RecordedGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    TStageData stage;  // a scrolling map without enemies
    stage.PartsFileName.Set("bmp\\parts.bmp");
    stage.SpeedAdd.fill(127);
    stage.GotoLineFrom = 600;
    test::WriteFile("stage1.stg", EncodeStageData(stage));
    test::WriteSolidBmp("bmp/parts.bmp", 100, 100, 0x4060A0);
    std::filesystem::create_directory("PlayData");
    form = std::make_unique<TForm1>();
    ASSERT_FALSE(form->StartupFailed);
  }
  // AppIdle runs the whole frame, including the key poll, so these tests set only the backend's
  // keys.
  void Frame(std::set<int> keys = {}) {
    game.backend.Keys = std::move(keys);
    bool done = true;
    form->AppIdle(done);
  }
  // The second, empty frame releases the key, so pressing the same key again counts as a new push.
  void Press(int key) {
    Frame({key});
    Frame();
  }
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

// Player positions are traced while recording and compared frame by frame during the replay. The
// replay gets no keys, so any movement has to come from the record.
TEST_F(RecordedGameTest, ReplayRepeatsTheGameAndStopsBeforeTheSave) {
  Frame();
  Frame();
  Frame();
  Press(kA);        // MAIN GAME
  Press(vk::Down);  // RECORD PLAY MODE
  Press(kA);
  ASSERT_EQ(form->SceneState, gsPlayDataSelect);
  Press(vk::Down);  // slot 1
  Press(kA);
  ASSERT_EQ(form->SceneState, gsNameEntry);
  Press(kA);
  Press(vk::Right);
  Press(kA);
  Press(vk::Right);
  Frame({kA});
  Frame();
  Frame({kA});  // first character
  Frame();      // new game
  ASSERT_EQ(form->SceneState, gsPlaying);

  const std::set<int> inputs[] = {{vk::Left, kA}, {vk::Up, kA}, {vk::Right, kC}, {vk::Down, kB}, {kA}, {}};
  constexpr int kSaveFrame = 200;
  std::vector<int32_t> trace;
  for (int f = 1; f <= kSaveFrame; ++f) {
    // Each input set is held for seven frames, except the first, which starts at frame 1 and lasts
    // six. Frame 200 uses set (200 / 7) % 6 = 4 and adds F12.
    std::set<int> keys = inputs[(f / 7) % 6];
    if (f == kSaveFrame) keys.insert(vk::F12);
    Frame(keys);
    trace.push_back(form->Stg->PlayerX * 1000 + form->Stg->PlayerY);
  }
  ASSERT_EQ(form->Recording, 0);
  ASSERT_TRUE(std::filesystem::exists("PlayData/PlayData1.PDF"));

  form->SceneState = gsTitle;
  form->SceneInit = 1;
  Frame();
  for (int i = 0; i < 3; ++i) Press(vk::Down);
  Press(kA);  // REPLAY MODE
  ASSERT_EQ(form->SceneState, gsPlayDataSelect);
  Frame();
  Press(vk::Down);
  ASSERT_EQ(form->MenuAux, 1);
  Frame({kA});
  Frame();
  ASSERT_EQ(form->SceneState, gsPlaying);
  // F12 at frame 200 puts the mark in byte 199, so frames 1 to 198 match the trace and the next
  // one ends the replay.
  for (int f = 1; f <= kSaveFrame - 2; ++f) {
    Frame();
    ASSERT_EQ(form->Stg->PlayerX * 1000 + form->Stg->PlayerY, trace[f - 1]) << f;
  }
  Frame();
  EXPECT_EQ(form->SceneState, gsGameOver);
  EXPECT_EQ(form->Replaying, 0);
}

// A record whose stage byte is 0 is shown and replays a full game from stage 1.
TEST_F(RecordedGameTest, StageZeroRecordReplaysAFullGameFromStageOne) {
  TPlayData r;
  r.PlayerName.Set("ZED");
  r.Character = 1;
  r.Level = 1;
  r.Score = 4321;
  r.Stage = 0;
  for (int f = 1; f <= 10; ++f) r.Keys[f] = pkRight;
  // Frames 1 to 39 play normally and the 40th ends in game over.
  r.Keys[40] = PlayEndMark;
  test::WriteFile("PlayData/PlayData0.PDF", Encoded(r));

  Frame();
  Frame();
  Frame();
  for (int i = 0; i < 3; ++i) Press(vk::Down);
  Press(kA);  // REPLAY MODE
  ASSERT_EQ(form->SceneState, gsPlayDataSelect);
  EXPECT_EQ(form->MenuAux, 1);  // not NO DATA
  Frame({kA});
  Frame();  // new game
  ASSERT_EQ(form->SceneState, gsPlaying);
  TSTG& s = *form->Stg;
  EXPECT_EQ(form->StageNo, 1);
  EXPECT_EQ(form->StageSelectMode, 0);
  EXPECT_EQ(form->StageFileName, "stage1.stg");
  EXPECT_EQ(s.Power, 0);
  EXPECT_EQ(s.Level, 1);
  EXPECT_EQ(s.Character, 1);
  EXPECT_EQ(s.PlayerName.Str(), "ZED");
  for (int f = 1; f <= 39; ++f) {
    Frame();
    ASSERT_EQ(form->SceneState, gsPlaying) << f;
  }
  // Ten frames of Right at this character's speed of 7 move the player from 150 to 220.
  EXPECT_EQ(s.PlayerX, 150 + 10 * 7);
  Frame();
  EXPECT_EQ(form->SceneState, gsGameOver);
  EXPECT_EQ(form->Replaying, 0);
  Frame();
  Frame({kA});
  Frame();
  EXPECT_EQ(form->SceneState, gsTitle);
}

}  // namespace
}  // namespace quill

// The pieces of the default data set. Each writes its files below dir (a
// game folder) and returns false with a reason on failure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/stage_data.h"

namespace quill::makedata {

// Every picture under bmp\ (and the contact sheet into contactSheetPath
// when it is not empty).
bool MakePictures(const std::string& dir, const std::string& contactSheetPath, std::string* error);
// Sound effects under se\ and the tunes under bgm\ (.mid, .wav, .mp3).
bool MakeAudio(const std::string& dir, std::string* error);
// Stage files, message scripts, ending script, EnemySetData.dat,
// Random.rtd, KeyCon.dat and the empty PlayData folder.
bool MakeLevels(const std::string& dir, std::string* error);

// Level pieces, exposed for the summary and the tests.
constexpr int StageCount = 5;
constexpr int CharacterCount = 3;
constexpr int FramesPerSecond = 40;  // 25 ms a frame

struct StageSummary {
  int stage = 0;
  int startSpeed = 0;        // tenths of a pixel per frame
  int bossRow = 0;
  int loopFrom = 0;          // GotoLineFrom
  int loopTo = 0;            // GotoLineTo
  int messageRows = 0;       // rows that open a message
  int scriptMessages = 0;    // messages the script must hold (after message 0)
  int framesToBoss = 0;      // frames from the stage start to entering the boss row
  int enemies = 0;           // enemy cells before the boss
  int minSpeed = 0, maxSpeed = 0;
};

TStageData BuildStage(int stage, StageSummary* summary);
// Messages the stage's script needs beyond its map rows: the two of the
// boss's death, and two more that the last boss opens during its fight.
int ExtraMessages(int stage);
std::string StageScript(int stage, int character);
std::string EndingScript();
std::vector<uint8_t> RandomTableBytes();
std::vector<uint8_t> KeyConfigBytes();

}  // namespace quill::makedata

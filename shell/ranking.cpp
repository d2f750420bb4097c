#include <string>

#include "shell/form.h"

namespace quill {

namespace {

constexpr int32_t kShownPlaces = 9;

void CopyPlace(TSTG& s, int32_t from, int32_t to) {
  s.RankScores[to] = s.RankScores[from];
  // At most three characters, whatever length byte the file gave.
  s.RankNames[to].Set(s.RankNames[from].Str());
  s.RankCharacters[to] = s.RankCharacters[from];
  s.RankStages[to] = s.RankStages[from];
}

}  // namespace

void TForm1::EnterRanking() {
  TSTG& s = *Stg;
  const int32_t t = s.Level + 1;
  // A level read from a play data file may name no table: no entry then.
  if (t < 0 || t >= RankTableCount) return;
  const int32_t base = t * RankEntryCount;
  const int32_t score = s.Score;

  int32_t p = 10;  // counted from 1; 10 is the spare place
  for (int32_t r = kShownPlaces - 1; r >= 0; --r) {
    if (s.RankScores[base + r] < score) p = r + 1;
  }
  if (p < kShownPlaces) {
    for (int32_t r = kShownPlaces - 2; r >= p - 1; --r) CopyPlace(s, base + r, base + r + 1);
  }
  const int32_t at = base + p - 1;
  s.RankScores[at] = score;
  s.RankNames[at].Set(s.PlayerName.Str());
  s.RankCharacters[at] = s.Character;
  s.RankStages[at] = static_cast<uint8_t>(s.StageNo & 0xFF);
}

void TForm1::RankingScreen() {
  TSTG& s = *Stg;
  // The table on show is counted in SceneInit; anything else shows EASY.
  int32_t t = SceneInit;
  if (t < 0 || t > 2) t = 0;
  const int32_t base = t * RankEntryCount;

  s.ClearPlayfield();
  DrawMenuBackground();
  s.DrawText(152, 22, "(HI SCORE RANKING)", 0);
  s.DrawText(150, 40, LevelNames[static_cast<size_t>(t)], 2);
  for (int32_t i = 0; i < kShownPlaces; ++i) {
    const int32_t y = 70 + 25 * i;
    s.DrawText(30, y, std::to_string(i + 1), 0);
    s.DrawText(70, y, s.RankNames[base + i].Str(), 0);
    s.DrawText(240, y, "STAGE " + std::to_string(s.RankStages[base + i]), 3);
    s.DrawSprite(280, y, static_cast<uint8_t>(s.RankCharacters[base + i] + 1), 3, 9, 0);
    int32_t rest = s.RankScores[base + i];
    for (int32_t j = 0; j <= 6; ++j) {
      const int32_t d = rest % 10;
      rest /= 10;
      s.DrawSprite(185 - 12 * j, y, static_cast<uint8_t>(d + 1), j <= 3 ? 1 : 2, 9, 0);
    }
  }
  FinishFrame();

  const TKEY& k = *Key;
  if (k.PushA == 1 || k.PushB == 1 || k.PushC == 1) {
    SceneInit = t + 1;
    s.PlaySound(9);
    if (SceneInit == 3) {
      SceneInit = 0;
      SceneState = gsTitle;
      StartFade();
    }
  }
}

}  // namespace quill

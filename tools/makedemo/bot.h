// The scripted player of makedemo: walks the menus into a recorded game and
// plays it. Everything it decides comes from the game's own state, so the
// same folder always gives the same inputs.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "shell/form.h"

namespace quill::demo {

struct BotSettings {
  std::string Name = "QLM";    // three letters of the grid
  int Character = 1;           // 0 or 1
  int32_t SaveFrame = 3000;    // play frame in which F12 is held
  int32_t PlannedBomb = 1200;  // one bomb by this frame at the latest
};

class Bot {
 public:
  explicit Bot(const BotSettings& settings) : s_(settings) {}

  // The keys to hold for the coming frame, from the state the form is in.
  std::set<int> Next(const TForm1& form);

  int SubShots() const { return subShots_; }
  int BombsUsed() const { return bombsUsed_; }

 private:
  // A key pressed only when it was up in the previous frame, so that every
  // press is a new one; otherwise nothing this frame.
  void Tap(std::set<int>& keys, int key);
  void Play(const TForm1& form, std::set<int>& keys);

  BotSettings s_;
  std::set<int> last_;
  int subShots_ = 0;
  int bombsUsed_ = 0;
  int32_t lastBombFrame_ = -1000;
  int32_t lastSubFrame_ = -1000;
};

}  // namespace quill::demo

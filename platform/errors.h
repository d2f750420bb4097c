// The run-time library's input/output error: raised by file reads the game
// treats as fatal for the current frame or start-up step.
#pragma once
#include <stdexcept>
#include <string>

namespace quill {

struct EInOutError : std::runtime_error {
  explicit EInOutError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace quill

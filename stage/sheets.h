// Sprite sheet and sound slots.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dddd.h"
#include "platform/surface.h"

namespace quill {

// LoadSheet sets Loaded once Surface is filled, and HasFlash follows FlashSurface.
struct TSpriteSheet {
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  uint8_t FrameCount = 0;
  uint8_t RowCount = 0;
  uint8_t HasFlash = 0;
  uint8_t Loaded = 0;
  std::unique_ptr<TDDDDSurface> Surface;
  std::unique_ptr<TDDDDSurface> FlashSurface;
};

struct TSoundSlot {
  std::string FileName;
  uint8_t Channel = 0;
  uint8_t Loaded = 0;
  // Owned here; channels get only a raw pointer, which must be detached before this is replaced.
  std::unique_ptr<TDDSDWaveData> Wave;
  uint8_t Requested = 0;
};

}  // namespace quill

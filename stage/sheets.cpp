/*
 * Fills the numbered sprite and sound slots and draws or plays from them. DrawText turns
 * characters into glyph numbers for DrawSprite, which cuts a cell out of a sheet and hands it to
 * Blit or to the alpha helper, depending on the mode. Sounds take two steps: PlaySound marks a
 * request, and FlushSounds starts at most one sound per channel and clears the marks. A slot that
 * is not loaded draws or plays nothing.
 */
#include "stage/sheets.h"

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/dddd.h"
#include "platform/files.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

// Glyph k (from 1) is the k-th character.
constexpr std::string_view kLargeFont = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ()-+x%";
// The extra x shifts the letters: A is glyph 12 here but 11 in the large font, so the two
// alphabets cannot be swapped.
constexpr std::string_view kSmallFont = "0123456789xABCDEFGHIJKLMNOPQRSTUVWXYZ %-";

constexpr int32_t kLastSheet = 40;
constexpr uint32_t kFlashViolet = 0xBB00FF;
// Further off the playfield than any blit could reach.
constexpr int64_t kFarAway = int64_t{1} << 30;

// An empty string or a character outside the alphabet gives glyph 1, which shows as 0.
uint8_t GlyphOf(std::string_view alphabet, const std::string& ch) {
  if (ch.empty()) return 1;
  const size_t at = alphabet.find(ch[0]);
  return at == std::string_view::npos ? 1 : static_cast<uint8_t>(at + 1);
}

}  // namespace

// Type 0 leaves out pixels of the colour key, type 1 copies all, and other types draw nothing.
void TSTG::Blit(TDDDDSurface& source, int32_t x, int32_t y, const TRect& sourceRect, uint8_t blitType) {
  if (!Playfield) return;
  const uint32_t wait = BlitWait == 1 ? static_cast<uint32_t>(BLT_WAIT) : 0u;
  if (blitType == 0) {
    Playfield->BltFast(x, y, source, sourceRect, wait + BLT_SRCCOLORKEY);
  } else if (blitType == 1) {
    Playfield->BltFast(x, y, source, sourceRect, wait);
  }
}

// x and y are the centre of the cell, while frame and row count from 1. Mode 0 is plain, 1 the
// flash picture, 4 a blend, and 11 to 25 or 31 to 45 a weighted blend. Bad numbers or unloaded
// sheets draw nothing.
void TSTG::DrawSprite(int32_t x, int32_t y, uint8_t frame, uint8_t row, uint8_t sheet, uint8_t mode) {
  if (sheet > kLastSheet || !Playfield) return;
  TSpriteSheet& s = Sheets[sheet];
  if (s.Loaded != 1 || !s.Surface) return;
  const int32_t w = s.CellWidth, h = s.CellHeight;
  // A cell wider than a row would make the wrap below subtract nothing.
  if (w <= 0 || h <= 0 || w > 640 || frame == 0) return;
  // Frames run on over sheet rows of 640 pixels. With cells 48 wide, 13 fit in a row, so frame 14
  // becomes frame 1 of the next row.
  while (w * frame > 640) {
    frame = static_cast<uint8_t>(frame - 640 / w);
    row = static_cast<uint8_t>(row + 1);
  }
  // Without a flash picture the sprite falls back to its plain look instead of vanishing.
  if (mode == 1 && (s.HasFlash != 1 || !s.FlashSurface)) mode = 0;

  // Wide arithmetic: cell sizes come from data files.
  const int64_t left = int64_t{frame - 1} * w, top = int64_t{row - 1} * h;
  // The cell must lie wholly on the surface; row 0 makes top negative and ends here too.
  if (left < 0 || top < 0 || left + w > s.Surface->Width() || top + h > s.Surface->Height()) return;
  const TRect cell{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
                   static_cast<int32_t>(top + h)};
  const int64_t dx64 = int64_t{x} - w / 2, dy64 = int64_t{y} - h / 2;
  if (dx64 < -kFarAway || dx64 > kFarAway || dy64 < -kFarAway || dy64 > kFarAway) return;
  const int32_t dx = static_cast<int32_t>(dx64), dy = static_cast<int32_t>(dy64);

  if (mode == 0) {
    Blit(*s.Surface, dx, dy, cell, 0);
  } else if (mode == 1) {
    Blit(*s.FlashSurface, dx, dy, cell, 0);
  } else if (defs::Alpha == nullptr) {
    return;
  } else if (mode == 4) {
    defs::Alpha->Blend(*Playfield, dx, dy, *s.Surface, cell, 0);
  } else if (mode > 10 && mode <= 25) {
    // Each step adds 16: mode 18 gives 128 and mode 25 gives 240, the last step that fits a byte.
    defs::Alpha->BltAlpha(*Playfield, dx, dy, *s.Surface, cell, static_cast<uint8_t>((mode - 10) * 16), 1);
  } else if (mode > 30 && mode <= 45) {
    defs::Alpha->BltAlpha(*Playfield, dx, dy, *s.Surface, cell, static_cast<uint8_t>((mode - 30) * 16), 0);
  }
  // Modes 10 and 30 have weight 0; every other mode draws nothing.
}

// x is the middle of the text in styles 0 to 2: five characters have centres from x - 24 to x +
// 24. Style 3 uses the small font with a step of 7, and higher styles draw nothing.
void TSTG::DrawText(int32_t x, int32_t y, const std::string& text, uint8_t style) {
  const int32_t n = static_cast<int32_t>(text.size());
  if (style <= 2) {
    for (int32_t c = 0; c < n; ++c) {
      const uint8_t g = GlyphOf(kLargeFont, SubStr(text, c + 1));
      DrawSprite(x - 6 * n + 12 * c + 6, y, g, static_cast<uint8_t>(style + 1), 28, 0);
    }
  } else if (style == 3) {
    for (int32_t c = 0; c < n; ++c) {
      const uint8_t g = GlyphOf(kSmallFont, SubStr(text, c + 1));
      DrawSprite(x - 4 * n + 7 * c + 4, y, g, 1, 27, 0);
    }
  }
}

// start counts from 1; a position outside the text gives an empty string.
std::string TSTG::SubStr(const std::string& text, int32_t start) {
  if (start < 1 || static_cast<size_t>(start) > text.size()) return std::string();
  return text.substr(static_cast<size_t>(start - 1), 1);
}

void TSTG::LoadSheet(const std::string& fileName, int32_t cellWidth, int32_t cellHeight, uint8_t frameCount,
                     uint8_t rowCount, int32_t index, uint8_t makeFlash) {
  if (index < 0 || index > kLastSheet) return;
  if (!FileExists(fileName)) {
    QuitForFile("File not found: " + fileName);
    return;
  }
  // Everything new is built first, so an unreadable file leaves the slot
  // as it was.
  std::unique_ptr<TDDDDSurface> surface = LoadPictureSurface(fileName);
  if (!surface) {
    QuitForFile("Cannot read the picture " + fileName);
    return;
  }
  const int32_t width = surface->Width(), height = surface->Height();
  std::unique_ptr<TDDDDSurface> flash;
  if (makeFlash == 1 && defs::Alpha != nullptr) {
    flash = std::make_unique<TDDDDSurface>(width, height);
    flash->BltFast(0, 0, *surface, TRect{0, 0, width, height}, 0);
    TDDDDSurface violet(width, height);
    violet.BltFast(0, 0, *surface, TRect{0, 0, width, height}, 0);
    // Key colour 0 keeps the black pixels, so only the figure turns violet before it is blended
    // over the copy.
    FillOpaque(violet, TRect{0, 0, width, height}, kFlashViolet, 0);
    defs::Alpha->Blend(*flash, 0, 0, violet, TRect{0, 0, width, height}, 1);
  }

  // From here nothing is refused; the moves release the surfaces the slot held before.
  TSpriteSheet& s = Sheets[index];
  s.Surface = std::move(surface);
  s.FlashSurface = std::move(flash);
  s.HasFlash = s.FlashSurface ? 1 : 0;
  s.Loaded = 1;
  s.CellWidth = cellWidth;
  s.CellHeight = cellHeight;
  s.FrameCount = frameCount;
  s.RowCount = rowCount;
}

void TSTG::FillOpaque(TDDDDSurface& surface, const TRect& rect, uint32_t colour, uint32_t keyColour) {
  if (surface.IsLost() != 0 || defs::Alpha == nullptr) return;
  // Swapped edges are put in order and the rest is clipped to the surface, since the loop writes
  // straight into locked memory. Right and bottom are exclusive.
  TRect r = rect;
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  if (r.Right < 0 || r.Left > surface.Width() || r.Bottom < 0 || r.Top > surface.Height()) return;
  if (r.Left < 0) r.Left = 0;
  if (r.Top < 0) r.Top = 0;
  if (r.Right > surface.Width()) r.Right = surface.Width();
  if (r.Bottom > surface.Height()) r.Bottom = surface.Height();
  const uint16_t fill = defs::Alpha->RGBTo16(colour);
  // Pixels are compared after conversion to 16 bits, so the key must go through the same
  // conversion.
  const uint16_t key = defs::Alpha->RGBTo16(keyColour);
  TSurfaceDesc d = surface.Lock();
  for (int32_t yy = r.Top; yy < r.Bottom; ++yy) {
    // Pitch is counted in bytes, so the row offset is added before the cast to pixels.
    uint16_t* p = reinterpret_cast<uint16_t*>(d.Bits + static_cast<ptrdiff_t>(yy) * d.Pitch);
    for (int32_t xx = r.Left; xx < r.Right; ++xx)
      if (p[xx] != key) p[xx] = fill;
  }
  surface.Unlock();
}

void TSTG::FillSurface(TDDDDSurface& surface, uint32_t colour) {
  surface.FillRect(TRect{0, 0, surface.Width(), surface.Height()}, colour);
}

void TSTG::ClearPlayfield() {
  if (!Playfield) return;
  if (defs::Alpha != nullptr) {
    defs::Alpha->FillRect(*Playfield, TRect{0, 0, 300, 300}, 0);
  } else {
    Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
  }
}

// Draw takes one off per call, so the shaking lasts 25 drawn frames.
void TSTG::StartQuake() { QuakeTimer = 25; }

void TSTG::LoadSound(const std::string& fileName, uint8_t channel, uint8_t index) {
  if (index >= Sounds.size()) return;
  TSoundSlot& s = Sounds[index];
  // A channel still holding the old wave lets go of it first.
  for (size_t ch = 0; ch < ChannelSound.size(); ++ch) {
    if (ChannelSound[ch] != index) continue;
    // 255 marks a channel without a sound. The channel was given a raw pointer, so it must be
    // detached before the old wave is destroyed below.
    ChannelSound[ch] = 255;
    if (defs::DDSD != nullptr) defs::DDSD->Channel(static_cast<int>(ch)).SetWaveData(nullptr);
  }
  s.FileName = fileName;
  s.Channel = channel;
  s.Loaded = 0;
  s.Wave = std::make_unique<TDDSDWaveData>(fileName);
  if (!s.Wave->Loaded()) {
    std::fprintf(stderr, "warning: cannot load sound %s; it stays silent\n", fileName.c_str());
    s.Wave.reset();
    return;
  }
  s.Loaded = 1;
}

// Only sets a mark, so repeated requests before the next flush become one playback.
void TSTG::PlaySound(uint8_t index) {
  if (index < Sounds.size()) Sounds[index].Requested = 1;
}

void TSTG::ClearSoundRequests() {
  for (auto& s : Sounds) s.Requested = 0;
  ChannelPlay.fill(0);
}

void TSTG::FlushSounds() {
  if (defs::DDSD != nullptr) {
    for (size_t i = 0; i < Sounds.size(); ++i) {
      TSoundSlot& s = Sounds[i];
      if (s.Requested != 1 || s.Loaded != 1 || !s.Wave || s.Channel >= ChannelSound.size()) continue;
      const uint8_t ch = s.Channel;
      // The wave is handed over only when the channel changes its sound. If sounds 3 and 7 share a
      // channel, 7 comes later in the loop and is the one that plays.
      if (ChannelSound[ch] != i) {
        ChannelSound[ch] = static_cast<uint8_t>(i);
        defs::DDSD->Channel(ch).SetWaveData(s.Wave.get());
      }
      ChannelPlay[ch] = 1;
    }
    for (size_t ch = 0; ch < ChannelPlay.size(); ++ch) {
      // Muting skips the playback only; the requests are still cleared below.
      if (ChannelPlay[ch] != 1 || SeOff != 0) continue;
      TDDSDChannel& channel = defs::DDSD->Channel(static_cast<int>(ch));
      channel.SetVolume(-100 * WaveVolume);
      channel.Stop();
      channel.Play();
    }
  }
  // Runs without a sound device as well, so old requests do not pile up.
  ClearSoundRequests();
}

}  // namespace quill

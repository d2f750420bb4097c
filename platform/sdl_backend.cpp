// The real program's backend: SDL2 window and renderer, SDL2_mixer sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "formats/file_io.h"
#include "platform/backend.h"
#include "platform/midi_check.h"
#include "platform/surface.h"
#include "platform/vk.h"
#include "platform/wave_check.h"

namespace quill {

namespace {

// Maps a virtual-key code to a key position, so letters follow the US layout whatever layout the
// player uses. The ranges rely on SDL numbering A to Z, 1 to 9 and F1 to F12 without gaps: 'C'
// becomes SDL_SCANCODE_A + 2. An unlisted code gives SDL_SCANCODE_UNKNOWN, which KeyDown reports
// as not pressed.
SDL_Scancode ScancodeOf(int key) {
  if (key >= 'A' && key <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - 'A'));
  if (key >= '1' && key <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - '1'));
  // SDL places 0 after 9, while character codes place it before 1, so it cannot join the range
  // above.
  if (key == '0') return SDL_SCANCODE_0;
  if (key >= vk::F1 && key <= vk::F12) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (key - vk::F1));
  switch (key) {
    case vk::Back: return SDL_SCANCODE_BACKSPACE;
    case vk::Tab: return SDL_SCANCODE_TAB;
    case vk::Return: return SDL_SCANCODE_RETURN;
    case vk::Escape: return SDL_SCANCODE_ESCAPE;
    case vk::Space: return SDL_SCANCODE_SPACE;
    case vk::Prior: return SDL_SCANCODE_PAGEUP;
    case vk::Next: return SDL_SCANCODE_PAGEDOWN;
    case vk::End: return SDL_SCANCODE_END;
    case vk::Home: return SDL_SCANCODE_HOME;
    case vk::Left: return SDL_SCANCODE_LEFT;
    case vk::Up: return SDL_SCANCODE_UP;
    case vk::Right: return SDL_SCANCODE_RIGHT;
    case vk::Down: return SDL_SCANCODE_DOWN;
    case vk::Insert: return SDL_SCANCODE_INSERT;
    case vk::Delete: return SDL_SCANCODE_DELETE;
    case vk::Numpad0: return SDL_SCANCODE_KP_0;
    case 0x61: return SDL_SCANCODE_KP_1;
    case vk::Numpad2: return SDL_SCANCODE_KP_2;
    case 0x63: return SDL_SCANCODE_KP_3;
    case vk::Numpad4: return SDL_SCANCODE_KP_4;
    case 0x65: return SDL_SCANCODE_KP_5;
    case vk::Numpad6: return SDL_SCANCODE_KP_6;
    case 0x67: return SDL_SCANCODE_KP_7;
    case vk::Numpad8: return SDL_SCANCODE_KP_8;
    case 0x69: return SDL_SCANCODE_KP_9;
    case vk::LShift: return SDL_SCANCODE_LSHIFT;
    case vk::RShift: return SDL_SCANCODE_RSHIFT;
    case vk::Control: return SDL_SCANCODE_LCTRL;
    case vk::Menu: return SDL_SCANCODE_LALT;
    case 0xBC: return SDL_SCANCODE_COMMA;
    case 0xBE: return SDL_SCANCODE_PERIOD;
    case 0xBF: return SDL_SCANCODE_SLASH;
    case 0xBA: return SDL_SCANCODE_SEMICOLON;
    case 0xBD: return SDL_SCANCODE_MINUS;
    default: return SDL_SCANCODE_UNKNOWN;
  }
}

// Tried in this order by OpenAudio, which keeps the first one it can open. With none of them
// MidiAvailable answers false.
const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                                   "/usr/share/sounds/sf2/TimGM6mb.sf2"};

// Stays 0 until the constructor registers an event type; Handle tests for that before comparing.
Uint32 g_musicEvent = 0;
// Atomic because MusicPlay sets it on the main thread while the mixer's finish callback reads it
// on the audio thread.
std::atomic<int> g_playingStream{0};

// Runs on the audio thread: the end reaches the game as an event, handled
// between frames on the main thread.
void PushMusicEnd(int stream) {
  SDL_Event e{};
  e.type = g_musicEvent;
  // The id travels with the event, so an end that arrives after its track was replaced can be told
  // from one of the current track.
  e.user.code = stream;
  SDL_PushEvent(&e);
}

void OnMusicFinished() { PushMusicEnd(g_playingStream.load()); }

// An MP3 track decoded by libmpg123 on the audio thread and handed to the
// mixer through its music hook: SDL_mixer's own MP3 path (and its tag
// reader) never sees the file.
class Mp3Track {
 public:
  // The track must be unhooked from the mixer before this runs, or Mix would work on freed
  // handles. MusicFree sees to that through MusicStop. Either handle may be null after a failed
  // Open.
  ~Mp3Track() {
    if (stream_) SDL_FreeAudioStream(stream_);
    if (mh_) mpg123_delete(mh_);
  }

  // False when the file holds no MPEG audio frame libmpg123 can decode.
  bool Open(const std::string& path, int id) {
    id_ = id;
    int err = 0;
    mh_ = mpg123_new(nullptr, &err);
    if (!mh_) return false;
    mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Always 16-bit samples; the mixer's rate and channels come from the stream.
    mpg123_format_none(mh_);
    // The format list was just emptied, so each rate the library knows is allowed again, with
    // 16-bit samples as the one encoding.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh_, path.c_str()) != MPG123_OK) return false;
    // Asking for the format makes the decoder look for its first frame, so a file without one
    // fails here and not later during playback.
    return NewFormat();
  }

  // From the beginning; the caller holds the audio lock or has unhooked.
  void Rewind() {
    if (mpg123_seek(mh_, 0, SEEK_SET) < 0) finished_ = true;
    // Converted samples left from the previous run would otherwise be heard before the first
    // frame.
    if (stream_) SDL_AudioStreamClear(stream_);
    flushed_ = false;
    finished_ = false;
    reported_ = false;
  }

  static void Mix(void* self, Uint8* out, int len) { static_cast<Mp3Track*>(self)->Fill(out, len); }

 private:
  // Builds the converter from the track's format to the mixer's, replacing an earlier one. Open
  // needs it once, and Fill again whenever the decoder announces a new format, since a converter
  // is tied to one rate and channel count. It fails when the mixer is not open.
  bool NewFormat() {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) return false;
    int mixRate = 0, mixChannels = 0;
    Uint16 mixFormat = 0;
    if (Mix_QuerySpec(&mixRate, &mixFormat, &mixChannels) == 0) return false;
    if (stream_) SDL_FreeAudioStream(stream_);
    stream_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate), mixFormat,
                                 static_cast<Uint8>(mixChannels), mixRate);
    // Unsigned samples rest at the middle of their range; zero bytes there would be a full swing
    // to one side.
    silence_ = (mixFormat == AUDIO_U8 || mixFormat == AUDIO_U16LSB || mixFormat == AUDIO_U16MSB) ? 0x80 : 0;
    return stream_ != nullptr;
  }

  // Writes exactly len bytes on the audio thread: converted samples while there are some, then
  // silence. flushed_ means the decoder will not be asked again, finished_ that the track yields
  // nothing more, and reported_ limits the end event to one per run.
  void Fill(Uint8* out, int len) {
    int done = 0;
    // Every pass either yields samples or moves toward the end; a decoder
    // that does neither still ends the track.
    for (int idle = 0; done < len && !finished_ && idle < 64;) {
      const int got = SDL_AudioStreamGet(stream_, out + done, len - done);
      if (got < 0) {
        finished_ = true;
        break;
      }
      done += got;
      if (done >= len) break;
      // Past the flush only the converter's remainder is drained; the first empty get ends the
      // track.
      if (flushed_) {
        if (got == 0) finished_ = true;
        continue;
      }
      unsigned char pcm[16384];
      size_t bytes = 0;
      // The last samples can arrive together with the end result, so they are queued before r is
      // judged.
      const int r = mpg123_read(mh_, pcm, sizeof pcm, &bytes);
      if (bytes > 0 && SDL_AudioStreamPut(stream_, pcm, static_cast<int>(bytes)) != 0) finished_ = true;
      if (r == MPG123_NEW_FORMAT) {
        if (!NewFormat()) finished_ = true;
      } else if (r != MPG123_OK) {
        // End of file and a decoding error are handled alike: what was decoded so far still plays,
        // then the track ends.
        SDL_AudioStreamFlush(stream_);
        flushed_ = true;
      }
      // Counts passes in a row that moved no samples in or out; at 64 the loop gives up for this
      // call.
      idle = (bytes > 0 || got > 0) ? 0 : idle + 1;
    }
    if (done < len) {
      // The mixer plays the whole buffer, so the part not reached must be overwritten. A call that
      // produced nothing at all ends the track; otherwise the game would wait for an end that does
      // not come.
      SDL_memset(out + done, silence_, static_cast<size_t>(len - done));
      if (!finished_ && done == 0) finished_ = true;
    }
    if (finished_ && !reported_) {
      reported_ = true;
      PushMusicEnd(id_);
    }
  }

  mpg123_handle* mh_ = nullptr;
  SDL_AudioStream* stream_ = nullptr;
  int id_ = 0;
  Uint8 silence_ = 0;
  bool flushed_ = false, finished_ = false, reported_ = false;
};

// 64 MiB, or 67,108,864 bytes, passed to ReadFileAll as its limit. Sizes up to this fit the int
// that SDL_RWFromConstMem takes.
constexpr size_t kMaxMidiBytes = size_t{64} << 20;

// The checked samples of a WAVE file in the mixer's format, converted a
// piece at a time into a buffer sized once from the sample count: a sound
// costs its converted samples and no more.
bool ToMixerFormat(const uint8_t* in, const WaveInfo& w, std::vector<uint8_t>& out) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels <= 0) return false;
  const SDL_AudioFormat from = w.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  // Samples already in the mixer's format are copied as they are, without a converter.
  if (from == format && w.channels == channels && w.rate == static_cast<uint32_t>(rate)) {
    out.assign(in, in + w.dataBytes);
    return true;
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(from, static_cast<Uint8>(w.channels), static_cast<int>(w.rate), format,
                                               static_cast<Uint8>(channels), rate);
  if (!stream) return false;
  const size_t frameBytes = size_t{SDL_AUDIO_BITSIZE(format)} / 8 * static_cast<size_t>(channels);
  // Frames after the rate change, rounded up: 1001 frames at 44100 Hz become 501 at 22050 Hz, not
  // 500. The product is taken in 64 bits because two 32-bit factors can exceed 32 bits.
  const uint64_t frames = (uint64_t{w.Frames()} * static_cast<uint64_t>(rate) + w.rate - 1) / w.rate;
  out.assign(frames * frameBytes, 0);
  size_t filled = 0;
  bool ok = true;
  // Feeds one piece and at once collects what is ready, so the converter's own queue stays small.
  // A failed put or an empty get clears ok, which stops the loops below. Once out is full, further
  // output is left behind.
  const auto put = [&](const uint8_t* bytes, size_t n) {
    ok = SDL_AudioStreamPut(stream, bytes, static_cast<int>(n)) == 0;
    while (ok && filled < out.size() && SDL_AudioStreamAvailable(stream) > 0) {
      // At most 1 MiB per get, so the size fits an int.
      const size_t room = std::min<size_t>(out.size() - filled, size_t{1} << 20);
      const int got = SDL_AudioStreamGet(stream, out.data() + filled, static_cast<int>(room));
      ok = got > 0;
      filled += ok ? static_cast<size_t>(got) : 0;
    }
  };
  constexpr size_t kPiece = size_t{1} << 16;  // whole frames of any accepted format
  for (size_t at = 0; ok && filled < out.size() && at < w.dataBytes; at += kPiece)
    put(in + at, std::min(kPiece, w.dataBytes - at));
  // The resampler holds back the last frames until more input follows (a
  // flush does not release them): silence behind the sound does.
  const std::vector<uint8_t> silence(size_t{1024} * w.FrameBytes(), w.bits == 8 ? 0x80 : 0);
  // The 16 rounds bound the wait should the converter never fill out.
  for (int i = 0; ok && filled < out.size() && i < 16; ++i) put(silence.data(), silence.size());
  SDL_FreeAudioStream(stream);
  // Cuts the buffer to the whole frames that really arrived, so a short result leaves no zeroed
  // tail. An empty sound counts as failure.
  out.resize(filled - filled % frameBytes);
  return ok && !out.empty();
}

// Owns the window, joystick, sounds and music. At most one music stream is loaded, as music_ or as
// mp3_, and stream_ holds its id, with 0 for none. Ids count upward and are not reused, so a stale
// one finds nothing. Without an audio device audioOpen_ stays false and the program runs on in
// silence. The audio thread enters only through Mp3Track::Mix and OnMusicFinished, which report
// back by event.
class SdlBackend : public Backend {
 public:
  SdlBackend() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
      std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    // Started apart from the video, so a failure here costs only the joystick.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) std::fprintf(stderr, "no joystick support: %s\n", SDL_GetError());
    // Comes before OpenAudio, which installs the callback that posts this event type.
    g_musicEvent = SDL_RegisterEvents(1);
    OpenAudio();
  }

  ~SdlBackend() override {
    // Music goes first, because this takes the callbacks out of the mixer while their data still
    // exists.
    MusicFree(stream_);
    // Freeing a chunk halts the channels that play it; its samples go after.
    for (auto& [id, wave] : waves_) Mix_FreeChunk(wave.chunk);
    waves_.clear();
    if (audioOpen_) Mix_CloseAudio();
    if (joy_) SDL_JoystickClose(joy_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool AskYesNo(const std::string& title, const std::string& question) override {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = window_;
    data.title = title.c_str();
    data.message = question.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    // Only the Yes button yields 1, so escape, a closed box and a box that cannot be shown all
    // count as No.
    int hit = 0;
    if (SDL_ShowMessageBox(&data, &hit) != 0) return false;
    return hit == 1;
  }

  void ShowError(const std::string& title, const std::string& message) override {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), window_);
  }

  void ShowInfo(const std::string& title, const std::string& message) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window_);
  }

  // The first call creates window, renderer and texture; later calls only switch the mode and keep
  // all three. Until then Present does nothing.
  void SetDisplayMode(bool fullScreen) override {
    if (!window_) {
      window_ = SDL_CreateWindow("Quillmire16", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                 fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      if (!window_) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        std::exit(1);
      }
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer_) {
        std::fprintf(stderr, "cannot create a renderer: %s\n", SDL_GetError());
        std::exit(1);
      }
      // The game draws in 640x480 coordinates; SDL scales them to the window or desktop and keeps
      // the proportions.
      SDL_RenderSetLogicalSize(renderer_, 640, 480);
      // Present copies the surface's 16-bit pixels in without conversion, so format and size have
      // to match the surface.
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    } else {
      SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    SDL_DisableScreenSaver();
  }

  void MoveWindowToCorner() override {
    // The desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test covers
    // that mode too.
    if (window_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowPosition(window_, 0, 0);
  }

  void Present(const TDDDDSurface& screen) override {
    if (!renderer_ || !texture_) return;
    SDL_UpdateTexture(texture_, nullptr, screen.Pixels().data(), screen.PitchBytes());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Also blackens the bars beside the picture when the screen has other proportions.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  void Handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
      close_ = true;
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
      close_ = true;
    } else if (e.type == SDL_JOYDEVICEADDED && !joy_) {
      // On arrival "which" is a device index, on removal an instance id, hence the different
      // comparison below. While one joystick is open, further ones are ignored.
      joy_ = SDL_JoystickOpen(e.jdevice.which);
    } else if (e.type == SDL_JOYDEVICEREMOVED && joy_ && SDL_JoystickInstanceID(joy_) == e.jdevice.which) {
      SDL_JoystickClose(joy_);
      joy_ = nullptr;
    } else if (g_musicEvent != 0 && e.type == g_musicEvent) {
      // The id must match, or the late end of a replaced tune would restart the new one.
      if (midiLoop_ && music_ && e.user.code == stream_) {
        // MIDI repeats from here, once per end: the synthesizer's own loop
        // spins without end on a tune of no length.
        Mix_PlayMusic(music_, 0);
      } else {
        // Holds one id, so a second end before TakeMusicFinished replaces the first.
        musicFinished_ = e.user.code;
      }
    }
  }

  void PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  void WaitEvent(int timeoutMs) override {
    SDL_Event e;
    // Sleeps until one event or the timeout; the pump afterwards takes whatever else has queued
    // up.
    if (SDL_WaitEventTimeout(&e, timeoutMs)) Handle(e);
    PumpEvents();
  }

  bool CloseRequested() override { return close_; }

  bool KeyDown(int virtualKey) override {
    // SDL updates this array while it processes events, so key states are as fresh as the last
    // PumpEvents or WaitEvent.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Either side counts as Shift, which a single scancode could not express.
    if (virtualKey == vk::Shift) return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    const SDL_Scancode sc = ScancodeOf(virtualKey);
    return sc != SDL_SCANCODE_UNKNOWN && keys[sc];
  }

  JoyState ReadJoystick() override {
    JoyState s;
    if (!joy_) return s;
    SDL_JoystickUpdate();
    // Axes run from -32768 to 32767: a reading of 9000 counts as centred, 15000 as fully pushed.
    const int dead = 12000;
    const int ax = SDL_JoystickNumAxes(joy_) > 0 ? SDL_JoystickGetAxis(joy_, 0) : 0;
    const int ay = SDL_JoystickNumAxes(joy_) > 1 ? SDL_JoystickGetAxis(joy_, 1) : 0;
    s.X = ax < -dead ? -1 : (ax > dead ? 1 : 0);
    s.Y = ay < -dead ? -1 : (ay > dead ? 1 : 0);
    if (SDL_JoystickNumHats(joy_) > 0) {
      // A pressed hat direction overrides the stick on that axis; a centred hat leaves the stick's
      // value.
      const Uint8 hat = SDL_JoystickGetHat(joy_, 0);
      if (hat & SDL_HAT_LEFT) s.X = -1;
      if (hat & SDL_HAT_RIGHT) s.X = 1;
      if (hat & SDL_HAT_UP) s.Y = -1;
      if (hat & SDL_HAT_DOWN) s.Y = 1;
    }
    for (int i = 0; i < 4 && i < SDL_JoystickNumButtons(joy_); ++i) s.Buttons[i] = SDL_JoystickGetButton(joy_, i) != 0;
    return s;
  }

  uint32_t Ticks() override { return SDL_GetTicks(); }

  void WaitUntil(uint32_t deadline) override {
    // Sleep most of the way, then spin: keeps the frame cadence exact.
    for (;;) {
      // The signed difference stays right when the millisecond counter wraps.
      const int32_t left = static_cast<int32_t>(deadline - SDL_GetTicks());
      if (left <= 0) return;
      // With 16 ms left it sleeps 14 and spins for the rest, because SDL_Delay may oversleep.
      if (left > 2) SDL_Delay(static_cast<Uint32>(left - 2));
    }
  }

  // Each early return leaves audioOpen_ false, the flag the sound and music methods test before
  // they use the mixer.
  void OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "no audio: %s (playing silently)\n", SDL_GetError());
      return;
    }
    mpg123_init();
    Mix_Init(MIX_INIT_MID);
    for (const char* sf : kSoundFonts) {
      if (FILE* f = std::fopen(sf, "rb")) {
        std::fclose(f);
        soundFont_ = sf;
        break;
      }
    }
    if (!soundFont_.empty()) Mix_SetSoundFonts(soundFont_.c_str());
    // Mono at 22050 Hz; a buffer of 1024 frames is about 46 ms of sound.
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) {
      std::fprintf(stderr, "cannot open audio: %s (playing silently)\n", Mix_GetError());
      return;
    }
    audioOpen_ = true;
    // Channels 0 to 8; the loop in WaveFree covers the same nine.
    Mix_AllocateChannels(9);
    Mix_HookMusicFinished(OnMusicFinished);
  }

  // Only a checked PCM WAVE file reaches the mixer, as samples already in
  // its format: its own loader would take any format it knows.
  int WaveLoad(const std::string& path) override {
    std::vector<uint8_t> bytes;
    WaveInfo info;
    if (ReadWaveFile(path, bytes, info) != WaveRead::Ok) return -1;
    // Without audio a sound is silent, but loaded as far as the game knows.
    if (!audioOpen_) return nextWave_++;
    Wave wave;
    if (!ToMixerFormat(bytes.data() + info.dataStart, info, wave.samples)) return -1;
    // Releases the file's memory right away, which clear() would not do.
    std::vector<uint8_t>().swap(bytes);
    const int id = nextWave_;
    // The samples move into the slot before their address is taken. A map does not relocate its
    // elements, so the pointer holds until the slot is erased.
    auto& slot = waves_[id] = std::move(wave);
    // The chunk borrows the slot's samples (freeing it leaves them alone).
    slot.chunk = Mix_QuickLoad_RAW(slot.samples.data(), static_cast<Uint32>(slot.samples.size()));
    if (!slot.chunk) {
      waves_.erase(id);
      return -1;
    }
    ++nextWave_;
    return id;
  }

  void WaveFree(int wave) override {
    auto it = waves_.find(wave);
    if (it == waves_.end()) return;
    // The mixer reads the samples on its own thread, so the channels playing them stop first, then
    // the chunk goes, and the samples last.
    for (int ch = 0; ch < 9; ++ch)
      if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second.chunk);
    waves_.erase(it);
  }

  void ChannelPlay(int channel, int wave, bool loop, int volumeHundredthsDb) override {
    if (!audioOpen_) return;
    auto it = waves_.find(wave);
    if (it == waves_.end()) return;
    // The volume is in hundredths of a decibel, 0 being full and negative values quieter: 0 gives
    // 128, -600 gives 64 and -2000 gives 13. Positive values are held at 128.
    const double db = -static_cast<double>(volumeHundredthsDb) / 100.0;
    int vol = static_cast<int>(std::lround(128.0 * std::pow(10.0, -db / 20.0)));
    vol = vol < 0 ? 0 : (vol > 128 ? 128 : vol);
    Mix_Volume(channel, vol);
    Mix_PlayChannel(channel, it->second.chunk, loop ? -1 : 0);
  }

  void ChannelStop(int channel) override {
    if (audioOpen_) Mix_HaltChannel(channel);
  }

  bool MidiAvailable() override {
    if (!audioOpen_ || soundFont_.empty()) return false;
    // A sound font alone is not enough; the mixer must also list a decoder under one of these
    // names.
    for (int i = 0; i < Mix_GetNumMusicDecoders(); ++i) {
      const std::string name = Mix_GetMusicDecoder(i);
      if (name == "MIDI" || name == "FLUIDSYNTH" || name == "TIMIDITY") return true;
    }
    return false;
  }

  // MIDI (checked whole before the synthesizer sees it) or MP3 (decoded by
  // libmpg123), told apart by the file's first bytes.
  int MusicLoad(const std::string& path) override {
    // The old tune still reads from midiBytes_, so it has to go before that buffer is refilled. A
    // failed load therefore leaves no music loaded.
    MusicFree(stream_);
    if (!audioOpen_) return 0;
    // Given to the MP3 track for its end event. The counter advances only on success below, so
    // stream_ receives this same number.
    const int id = nextStream_;
    if (LooksLikeMidi(path.c_str())) {
      size_t start = 0, size = 0;
      if (!ReadFileAll(path, midiBytes_, kMaxMidiBytes) || !CheckMidiFile(midiBytes_, start, size)) {
        std::fprintf(stderr, "damaged MIDI file %s\n", path.c_str());
        midiBytes_.clear();
        return 0;
      }
      // Borrows midiBytes_, which must stay unchanged while music_ lives. The 0 in the load call
      // leaves closing this reader to ReleaseMidi.
      midiRw_ = SDL_RWFromConstMem(midiBytes_.data() + start, static_cast<int>(size));
      music_ = midiRw_ ? Mix_LoadMUSType_RW(midiRw_, MUS_MID, 0) : nullptr;
      if (!music_) {
        std::fprintf(stderr, "cannot load music %s: %s\n", path.c_str(), Mix_GetError());
        ReleaseMidi();
        return 0;
      }
    } else {
      auto track = std::make_unique<Mp3Track>();
      if (!track->Open(path, id)) {
        std::fprintf(stderr, "cannot decode music %s\n", path.c_str());
        return 0;
      }
      mp3_ = std::move(track);
    }
    stream_ = nextStream_++;
    return stream_;
  }

  bool MusicPlay(int stream, bool loop) override {
    if (stream == 0 || stream != stream_) return false;
    if (mp3_) {
      // Unhooking keeps the audio thread out of Fill while Rewind moves the decoder. The loop
      // argument has no effect on an MP3, whose end is reported instead.
      Mix_HookMusic(nullptr, nullptr);
      mp3_->Rewind();
      Mix_HookMusic(&Mp3Track::Mix, mp3_.get());
      return true;
    }
    if (!music_) return false;
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    // Set before playback starts, since a very short tune may end on the audio thread before
    // Mix_PlayMusic returns.
    g_playingStream = stream;
    midiLoop_ = loop;
    return Mix_PlayMusic(music_, 0) == 0;
  }

  void MusicStop() override {
    // Cleared first, so an end event already in the queue does not start the tune again.
    midiLoop_ = false;
    if (!audioOpen_) return;
    if (mp3_) Mix_HookMusic(nullptr, nullptr);
    if (Mix_PlayingMusic()) {
      // Halting would call the finish callback and look like a natural end, so it is taken out for
      // the moment.
      Mix_HookMusicFinished(nullptr);
      Mix_HaltMusic();
      Mix_HookMusicFinished(OnMusicFinished);
    }
  }

  void MusicFree(int stream) override {
    if (stream == 0 || stream != stream_) return;
    // Playback stops before either kind of track is destroyed, as the audio thread may still be
    // using it.
    MusicStop();
    mp3_.reset();
    ReleaseMidi();
    stream_ = 0;
  }

  int TakeMusicFinished() override {
    const int v = musicFinished_;
    // Cleared on reading, so an end is handed out once; 0 means none.
    musicFinished_ = 0;
    return v;
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Joystick* joy_ = nullptr;
  bool close_ = false;
  bool audioOpen_ = false;
  int musicFinished_ = 0;
  int stream_ = 0;
  int nextStream_ = 1;
  std::string soundFont_;
  // A loaded sound: the mixer's chunk over samples the slot owns.
  struct Wave {
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> samples;
  };
  std::map<int, Wave> waves_;
  Mix_Music* music_ = nullptr;
  SDL_RWops* midiRw_ = nullptr;
  bool midiLoop_ = false;
  std::vector<uint8_t> midiBytes_;
  std::unique_ptr<Mp3Track> mp3_;
  int nextWave_ = 1;

  // Releases from the user down to the data: the music reads through midiRw_, which reads from
  // midiBytes_. It also copes with a load that stopped halfway.
  void ReleaseMidi() {
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    if (midiRw_) SDL_RWclose(midiRw_);
    midiRw_ = nullptr;
    midiBytes_.clear();
  }
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace quill

#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <tuple>

namespace quill {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

struct FaceChoice {
  std::string File;
  int SynthStyle = 0;  // TTF_STYLE_BOLD / _ITALIC the file itself lacks
};

// Fonts stay open for the whole run: text is drawn again and again in the
// same few faces and sizes. The caches are never destroyed, so the fonts
// stay reachable until the process is gone.
std::map<std::pair<std::string, int32_t>, TTF_Font*>& FontCache() {
  static auto* cache = new std::map<std::pair<std::string, int32_t>, TTF_Font*>();
  return *cache;
}

std::map<std::tuple<std::string, bool, bool>, FaceChoice>& FaceCache() {
  static auto* cache = new std::map<std::tuple<std::string, bool, bool>, FaceChoice>();
  return *cache;
}

std::map<std::tuple<uint32_t, bool, bool>, std::string>& FallbackCache() {
  static auto* cache = new std::map<std::tuple<uint32_t, bool, bool>, std::string>();
  return *cache;
}

bool EnsureTtf() { return TTF_WasInit() > 0 || TTF_Init() == 0; }

// Fontconfig keeps some of its substitution state only until FcFini; give
// it back at exit so that leak checkers see a clean process.
void EnsureFontconfig() {
  static const bool once = [] {
    FcInit();
    std::atexit(FcFini);
    return true;
  }();
  (void)once;
}

// Matches a pattern (already holding family or charset) with the weight and
// slant asked; fills the file and which styles must be made up.
bool MatchPattern(FcPattern* pat, bool bold, bool italic, FaceChoice& out) {
  EnsureFontconfig();
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  bool ok = false;
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      out.File = reinterpret_cast<const char*>(file);
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(match, FC_SLANT, 0, &slant);
      out.SynthStyle = 0;
      if (bold && weight < FC_WEIGHT_DEMIBOLD) out.SynthStyle |= TTF_STYLE_BOLD;
      if (italic && slant == FC_SLANT_ROMAN) out.SynthStyle |= TTF_STYLE_ITALIC;
      ok = true;
    }
    FcPatternDestroy(match);
  }
  return ok;
}

const FaceChoice& ChooseFace(const std::string& family, bool bold, bool italic) {
  auto& cache = FaceCache();
  const auto key = std::make_tuple(family, bold, italic);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  FaceChoice choice;
  // The game's "System" face is a heavy sans: always the bold cut.
  const bool system = family == "System";
  const std::string name = system ? "DejaVu Sans" : family;
  const bool wantBold = bold || system;
  FcPattern* pat = FcPatternCreate();
  if (pat) {
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!MatchPattern(pat, wantBold, italic, choice)) choice = FaceChoice{};
    FcPatternDestroy(pat);
  }
  if (system) choice.SynthStyle &= ~TTF_STYLE_BOLD;  // bold asked of a bold face adds nothing
  return cache.emplace(key, choice).first->second;
}

TTF_Font* OpenFont(const std::string& file, int32_t points) {
  if (file.empty() || !EnsureTtf()) return nullptr;
  auto& cache = FontCache();
  const auto key = std::make_pair(file, points);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  TTF_Font* f = TTF_OpenFontDPI(file.c_str(), points, 96, 96);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_MONO);
  cache.emplace(key, f);  // a failure is remembered too
  return f;
}

// A face that has the character, for text the chosen face cannot show.
std::string FallbackFile(uint32_t cp, bool bold, bool italic) {
  auto& cache = FallbackCache();
  const auto key = std::make_tuple(cp, bold, italic);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string file;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  if (pat && cs) {
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FaceChoice choice;
    if (MatchPattern(pat, bold, italic, choice)) file = choice.File;
  }
  if (cs) FcCharSetDestroy(cs);
  if (pat) FcPatternDestroy(pat);
  return cache.emplace(key, file).first->second;
}

// Next code point of UTF-8 text; malformed bytes come out as U+FFFD.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += len;
  return cp > 0x10FFFF ? 0xFFFD : cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

struct Run {
  TTF_Font* Font;
  int Style;
  std::string Text;
};

}  // namespace

std::string FindFontFile(const std::string& family, bool bold, bool italic) {
  return ChooseFace(family, bold, italic).File;
}

bool RenderTextMask(const std::string& family, int32_t points, uint8_t style, const std::string& utf8,
                    TTextMask& mask) {
  mask = TTextMask{};
  // Text stops at a NUL, as C strings do.
  const std::string text = utf8.substr(0, utf8.find('\0'));
  if (text.empty()) return false;
  if (points < 1) points = 9;  // a size of 0 means the default size
  const bool bold = (style & FONT_BOLD) != 0, italic = (style & FONT_ITALIC) != 0;
  int lines = 0;
  if (style & FONT_UNDERLINE) lines |= TTF_STYLE_UNDERLINE;
  if (style & FONT_STRIKEOUT) lines |= TTF_STYLE_STRIKETHROUGH;
  const FaceChoice& face = ChooseFace(family, bold, italic);
  TTF_Font* primary = OpenFont(face.File, points);
  if (!primary) return false;

  // Split into runs of one face each.
  std::vector<Run> runs;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, i);
    TTF_Font* f = primary;
    int st = face.SynthStyle | lines;
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(primary, cp)) {
      const std::string fb = FallbackFile(cp, bold, italic);
      TTF_Font* ff = fb.empty() ? nullptr : OpenFont(fb, points);
      if (ff && TTF_GlyphIsProvided32(ff, cp)) {
        f = ff;
        st = lines;
      }
    }
    if (runs.empty() || runs.back().Font != f || runs.back().Style != st) runs.push_back(Run{f, st, {}});
    AppendUtf8(runs.back().Text, cp);
  }

  // Render each run hard-edged and put them side by side on one baseline.
  struct Piece {
    SDL_Surface* Surf;
    int32_t X, Y;
  };
  std::vector<Piece> pieces;
  int32_t baseline = 0;
  for (const Run& r : runs) baseline = std::max(baseline, TTF_FontAscent(r.Font));
  int32_t x = 0, height = 0;
  for (const Run& r : runs) {
    TTF_SetFontStyle(r.Font, r.Style);
    SDL_Surface* s = TTF_RenderUTF8_Solid(r.Font, r.Text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    const int32_t y = baseline - TTF_FontAscent(r.Font);
    pieces.push_back(Piece{s, x, y});
    x += s->w;
    height = std::max(height, y + s->h);
  }
  bool ok = false;
  if (x > 0 && height > 0) {
    mask.Width = x;
    mask.Height = height;
    mask.Bits.assign(static_cast<size_t>(x) * height, 0);
    for (const Piece& p : pieces) {
      SDL_Surface* s = p.Surf;
      if (s->format->BytesPerPixel != 1) continue;  // Solid output is always 8-bit
      SDL_LockSurface(s);
      for (int32_t yy = 0; yy < s->h; ++yy) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(yy) * s->pitch;
        uint8_t* out = mask.Bits.data() + static_cast<size_t>(p.Y + yy) * mask.Width + p.X;
        for (int32_t xx = 0; xx < s->w; ++xx)
          if (row[xx] != 0) out[xx] = 1;
      }
      SDL_UnlockSurface(s);
      ok = true;
    }
  }
  for (const Piece& p : pieces) SDL_FreeSurface(p.Surf);
  if (!ok) mask = TTextMask{};
  return ok;
}

std::string Cp932ToUtf8(const std::string& bytes) {
  std::string out;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // No converter: keep ASCII, mark the rest.
    for (unsigned char c : bytes) {
      if (c < 0x80)
        out += static_cast<char>(c);
      else
        out += kReplacement;
    }
    return out;
  }
  std::vector<char> in(bytes.begin(), bytes.end());
  char* src = in.data();
  size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // A byte that does not decode (or a lead byte cut off at the end) shows
    // as one replacement character; decoding goes on after it.
    out += kReplacement;
    ++src;
    --left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace quill

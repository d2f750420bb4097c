/*
 * Walks the structure of a MIDI file without playing it. CheckMidiFile finds the bare file,
 * unwrapping a RIFF container if there is one, CheckSmf steps through the header and the declared
 * tracks, and CheckTrack steps through one track's events. Each level compares a length with the
 * bytes left before it moves on. LooksLikeMidi is a separate, cheap look at the first four bytes
 * on disk.
 */
#include "platform/midi_check.h"

#include <cstdio>

#include "platform/bytes.h"

namespace quill {

namespace {

// A variable-length quantity: at most four bytes, all inside [pos, end).
bool ReadVlq(const uint8_t* d, size_t& pos, size_t end, uint32_t& value) {
  // Each byte adds seven bits, high part first: 0x81 0x48 gives 1 * 128 + 72 = 200. A fourth byte
  // that still has its top bit set is refused.
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= end) return false;
    const uint8_t b = d[pos++];
    value = (value << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

bool CheckTrack(const uint8_t* d, size_t pos, size_t end) {
  uint8_t running = 0;  // the status a data byte continues; 0 = none
  while (pos < end) {
    uint32_t delta = 0;
    if (!ReadVlq(d, pos, end, delta) || pos >= end) return false;
    uint8_t status = d[pos];
    if (status < 0x80) {
      // A track cannot open with a data byte, nor can one follow a meta or system exclusive event.
      if (running == 0) return false;
      status = running;
    } else {
      ++pos;
    }
    if (status < 0xF0) {
      running = status;
      // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
      // messages two.
      const size_t dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      // Written as a subtraction because pos never exceeds end here, so it cannot wrap.
      if (end - pos < dataBytes) return false;
      for (size_t i = 0; i < dataBytes; ++i)
        if (d[pos + i] >= 0x80) return false;
      pos += dataBytes;
      continue;
    }
    // Meta and system exclusive events cancel running status.
    running = 0;
    uint8_t type = 0;
    if (status == 0xFF) {
      if (pos >= end) return false;
      type = d[pos++];
    } else if (status != 0xF0 && status != 0xF7) {
      return false;
    }
    uint32_t length = 0;
    if (!ReadVlq(d, pos, end, length) || end - pos < length) return false;
    pos += length;
    // End of track must have length 0. Bytes behind it in the chunk are not looked at.
    if (status == 0xFF && type == 0x2F) return length == 0;
  }
  return false;  // no end-of-track event
}

bool CheckSmf(const uint8_t* d, size_t size) {
  if (size < 14 || !Tag(d, "MThd")) return false;
  const uint32_t headerLength = Be32(d + 4);
  // The size test above keeps size - 8 from wrapping. A header longer than 6 bytes is accepted and
  // its extra bytes are skipped.
  if (headerLength < 6 || headerLength > size - 8) return false;
  const uint32_t format = (uint32_t{d[8]} << 8) | d[9];
  const uint32_t tracks = (uint32_t{d[10]} << 8) | d[11];
  const uint32_t division = (uint32_t{d[12]} << 8) | d[13];
  if (format > 2 || tracks == 0 || division == 0) return false;
  size_t pos = 8 + size_t{headerLength};
  for (uint32_t t = 0; t < tracks; ++t) {
    if (size - pos < 8 || !Tag(d + pos, "MTrk")) return false;
    const uint32_t length = Be32(d + pos + 4);
    pos += 8;
    if (length > size - pos || !CheckTrack(d, pos, pos + length)) return false;
    pos += length;
  }
  return true;
}

}  // namespace

bool LooksLikeMidi(const char* fileName) {
  FILE* f = std::fopen(fileName, "rb");
  if (!f) return false;
  unsigned char h[4] = {0, 0, 0, 0};
  const size_t n = std::fread(h, 1, 4, f);
  std::fclose(f);
  return n == 4 && ((h[0] == 'M' && h[1] == 'T' && h[2] == 'h' && h[3] == 'd') ||
                    (h[0] == 'R' && h[1] == 'I' && h[2] == 'F' && h[3] == 'F'));
}

bool CheckMidiFile(const std::vector<uint8_t>& bytes, size_t& smfStart, size_t& smfSize) {
  const uint8_t* d = bytes.data();
  const size_t size = bytes.size();
  smfStart = 0;
  smfSize = size;
  if (size >= 12 && Tag(d, "RIFF") && Tag(d + 8, "RMID")) {
    // Chunks of a RIFF file; the "data" chunk holds the bare file.
    for (size_t pos = 12; size - pos >= 8;) {
      const uint32_t length = Le32(d + pos + 4);
      if (length > size - pos - 8) return false;
      if (Tag(d + pos, "data")) {
        smfStart = pos + 8;
        smfSize = length;
        return CheckSmf(d + smfStart, smfSize);
      }
      // RIFF pads chunks to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
      pos += 8 + size_t{length} + (length & 1);
      // The pad byte may lie past the end; without this test size - pos would wrap in the loop
      // condition.
      if (pos > size) return false;
    }
    return false;
  }
  return CheckSmf(d, size);
}

}  // namespace quill

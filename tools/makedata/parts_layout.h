// The layout of every stage parts picture, shared by the picture maker and
// the level maker: "bmp\parts<N>.bmp", 500x250, 10 columns x 5 rows of
// 50x50 parts numbered row by row.
#pragma once

namespace quill::makedata {

constexpr int PartsPictureWidth = 500;
constexpr int PartsPictureHeight = 250;

// Part 0: all black, the background shows through (every new map cell).
constexpr int PartEmpty = 0;
// Parts 1..8: solid ground that tiles with itself in any arrangement.
constexpr int PartGroundFirst = 1;
constexpr int PartGroundCount = 8;
// Parts 10..25: ground edges, 10 + mask, where the mask says which
// neighbours are ground too: 1 = up (higher row), 2 = right, 4 = down
// (lower row), 8 = left. Part 25 (all four) is plain ground again.
constexpr int PartEdgeBase = 10;
// Parts 30..39: objects on solid ground (buildings, trees, rocks ...),
// drawn over a ground tile so they sit inside ground regions.
constexpr int PartGroundObjectFirst = 30;
constexpr int PartGroundObjectCount = 10;
// Parts 40..49: objects over the background (black around them).
constexpr int PartFloatingObjectFirst = 40;
constexpr int PartFloatingObjectCount = 10;

// Stage N (1..5) uses "bmp\parts<N>.bmp"; themes: 1 night city, 2 deep
// forest, 3 water side, 4 darkness gate, 5 final battle.
inline const char* PartsFileName(int stage) {
  static const char* names[] = {"bmp\\parts1.bmp", "bmp\\parts2.bmp", "bmp\\parts3.bmp", "bmp\\parts4.bmp",
                                "bmp\\parts5.bmp"};
  return names[(stage - 1) % 5];
}

}  // namespace quill::makedata

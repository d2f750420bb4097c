#!/usr/bin/env bash
# Sets up, builds, lays out the game folder and starts the game.
# GAME_DIR chooses the folder (default: the per-user data folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUILL_TESTS=OFF -DQUILL_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
game_dir="${GAME_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quillmire}"
mkdir -p "$game_dir"
# Refresh the shipped files when the data maker or the game (which records
# the demo) changed; the player's settings, ranking and recordings are never
# written by makedata or makedemo.
stamp=$(cat "$root/build/release/tools/makedata" "$root/build/release/tools/makedemo" | sha256sum | cut -d' ' -f1)
if [ "$(cat "$game_dir/.makedata-stamp" 2>/dev/null)" != "$stamp" ]; then
  stage=$(mktemp -d)
  "$root/build/release/tools/makedata" "$stage" || { rm -rf "$stage"; exit 1; }
  "$root/build/release/tools/makedemo" "$stage" || { rm -rf "$stage"; exit 1; }
  cp -a "$stage"/. "$game_dir"/
  rm -rf "$stage"
  echo "$stamp" > "$game_dir/.makedata-stamp"
fi
cd "$game_dir"
exec "$root/build/release/pemu43"

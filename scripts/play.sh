#!/usr/bin/env bash
# Sets up, builds, lays out the game folder and starts the game.
# GAME_DIR chooses the folder (default: the per-user data folder); a relative
# one is taken from the folder this was started in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game_dir="${GAME_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quillmire}"
case $game_dir in /*) ;; *) game_dir="$PWD/$game_dir" ;; esac
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUILL_TESTS=OFF -DQUILL_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
# The shipped files are put back when missing and replaced when the data
# maker or the game (which records the demo) changed; the player's files
# are kept.
bash scripts/refresh_game_folder.sh build/release/tools/makedata build/release/tools/makedemo \
  build/release/gamedata "$game_dir"
cd "$game_dir"
exec "$root/build/release/pemu43"

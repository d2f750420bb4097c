#!/usr/bin/env bash
# Lays out the shipped files of a game folder and keeps them current.
#
#   refresh_game_folder.sh MAKEDATA MAKEDEMO CACHE GAME_DIR
#
# The made folder is cached in CACHE and remade only when one of the two
# makers changed (the makers are slow). Every run puts back shipped files
# that are missing from GAME_DIR; after a maker changed, the shipped files
# there are replaced too. The player's files are never written: config.dat,
# hisc.scr, everything in PlayData/, the *.bad copies, and KeyCon.dat once
# it exists. Names are matched without regard to case, as the game does.
# A file is replaced by renaming a new file over its name, so a link there
# is replaced, never written through; a folder that is a link is left alone.
set -euo pipefail
shopt -s nullglob dotglob

me=refresh_game_folder
if [ $# -ne 4 ]; then
  echo "usage: $me MAKEDATA MAKEDEMO CACHE GAME_DIR" >&2
  exit 2
fi
absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }
makedata=$(absolute "$1")
makedemo=$(absolute "$2")
cache=$(absolute "$3")
game=$(absolute "$4")

# What is left half made when the script stops for any reason.
new_cache=""
maker_tmp=""
new_file=""
cleanup() {
  [ -n "$new_file" ] && rm -f -- "$new_file"
  [ -n "$new_cache" ] && rm -rf -- "$new_cache"
  [ -n "$maker_tmp" ] && rm -rf -- "$maker_tmp"
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

stamp=$(cat -- "$makedata" "$makedemo" | sha256sum | cut -d' ' -f1)

mkdir -p -- "$cache"
exec 9>"$cache/lock"
flock 9
rm -rf -- "$cache"/new.* "$cache"/tmp.*  # from a run that was killed
if [ "$(cat -- "$cache/stamp" 2>/dev/null)" != "$stamp" ] || [ ! -d "$cache/game" ]; then
  new_cache=$(mktemp -d -- "$cache/new.XXXXXX")
  # The makers' own temporary files (and those of the libraries they use)
  # go with the run.
  maker_tmp=$(mktemp -d -- "$cache/tmp.XXXXXX")
  TMPDIR=$maker_tmp "$makedata" "$new_cache"
  TMPDIR=$maker_tmp "$makedemo" "$new_cache"
  rm -rf -- "$maker_tmp"
  maker_tmp=""
  rm -f -- "$cache/stamp"
  rm -rf -- "$cache/game"
  mv -T -- "$new_cache" "$cache/game"
  new_cache=""
  printf '%s\n' "$stamp" >"$cache/stamp"
fi
made="$cache/game"

# An existing folder keeps its mode; a new one gets the umask's.
mkdir -p -- "$game"
changed=0
[ "$(cat -- "$game/.makedata-stamp" 2>/dev/null)" = "$stamp" ] || changed=1

# The entry of folder $1 that the game takes for name $2: the exact name,
# else one that differs only in case; empty when there is none.
match() {
  if [ -e "$1/$2" ] || [ -L "$1/$2" ]; then
    printf '%s\n' "$2"
    return
  fi
  local e want=${2,,}
  for e in "$1"/*; do
    e=${e##*/}
    if [ "${e,,}" = "$want" ]; then
      printf '%s\n' "$e"
      return
    fi
  done
}

# Copies $1 to the name $2 through a new file beside it.
install_file() {
  new_file=$(mktemp -- "$(dirname -- "$2")/.refresh.XXXXXX")
  cp -- "$1" "$new_file"
  chmod --reference="$1" -- "$new_file"
  mv -fT -- "$new_file" "$2"
  new_file=""
}

# For each shipped folder (by its path in the made folder): its path in the
# game folder, or "!" and why it is skipped.
declare -A at=([.]="$game")
declare -A noted=()
while IFS= read -r -d '' entry; do
  kind=${entry%% *}
  rel=${entry#* }
  name=${rel##*/}
  parent=.
  [ "$rel" = "$name" ] || parent=${rel%/*}
  lower=${rel,,}
  where=${at[$parent]}
  if [ "$kind" = d ]; then
    if [ "${where:0:1}" = "!" ]; then
      at[$rel]=$where
      continue
    fi
    found=$(match "$where" "$name")
    path="$where/${found:-$name}"
    if [ -z "$found" ]; then
      mkdir -- "$path"
      at[$rel]=$path
    elif [ -L "$path" ]; then
      at[$rel]="!${path#"$game"/} is a link"
    elif [ -d "$path" ]; then
      at[$rel]=$path
    else
      at[$rel]="!${path#"$game"/} is not a folder"
    fi
    continue
  fi
  [ "$kind" = f ] || continue
  case "/$lower" in
    /playdata/* | */config.dat | */hisc.scr | *.bad) continue ;;
  esac
  if [ "${where:0:1}" = "!" ]; then
    if [ -z "${noted[$where]:-}" ]; then
      echo "$me: ${where:1}; its shipped files are left as they are" >&2
      noted[$where]=1
    fi
    continue
  fi
  src="$made/$rel"
  found=$(match "$where" "$name")
  if [ -z "$found" ]; then
    install_file "$src" "$where/$name"
    continue
  fi
  [ "$changed" = 1 ] || continue
  [ "${name,,}" != keycon.dat ] || continue
  dst="$where/$found"
  if [ -d "$dst" ] && [ ! -L "$dst" ]; then
    echo "$me: ${dst#"$game"/} is a folder; the shipped file is not put there" >&2
    continue
  fi
  if [ -f "$dst" ] && [ ! -L "$dst" ] && cmp -s -- "$src" "$dst"; then
    continue
  fi
  install_file "$src" "$dst"
done < <(find "$made" -mindepth 1 -printf '%y %P\0')

if [ "$changed" = 1 ]; then
  new_file=$(mktemp -- "$game/.refresh.XXXXXX")
  printf '%s\n' "$stamp" >"$new_file"
  chmod "$(printf '%o' $((0666 & ~$(umask))))" -- "$new_file"
  mv -fT -- "$new_file" "$game/.makedata-stamp"
  new_file=""
fi

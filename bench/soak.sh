#!/usr/bin/env bash
# A long run of the demo under random input (--monkey), its resident memory sampled every
# 30 seconds: each sample, then the first, the last and the highest.
#   bench/soak.sh [--build DIR] [--game GAME] [--minutes N] [--seed S] [--window] [--renderer gl|software]
# DIR is the build folder (default build; a Release build for the figures), GAME the game folder
# (default DIR/game). Headless unless
# --window (a real window on a virtual X server, needs xvfb-run). The run keeps real time: the
# demo plays as a player would, for N minutes (default 30). A scratch user folder is used.
set -u
build=build game="" minutes=30 seed=7 window="" renderer=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --window) window=1; shift ;;
    --renderer) renderer=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--game GAME] [--minutes N] [--seed S] [--window] [--renderer gl|software]" >&2; exit 2 ;;
  esac
done
bin=$(realpath "$build/bin/velkor") game=$(realpath "${game:-$build/game}")
[ -x "$bin" ] && [ -f "$game/system.pkd" ] || { echo "$0: build $build first (bin/velkor and game/)" >&2; exit 2; }
scratch=$(mktemp -d); trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/user"
frames=$((minutes * 60 * 60 + 600))  # the run is ended by time; this only bounds it

cat > "$scratch/inner.sh" <<'INNER'
#!/usr/bin/env bash
# Starts the program, samples its resident memory every 30 s for $1 minutes, then ends it.
minutes=$1; shift
"$@" >/dev/null 2>&1 & pid=$!
for ((s = 30; s <= minutes * 60; s += 30)); do
  sleep 30
  [ -d /proc/$pid ] || { echo "exited before $s s"; break; }
  echo "$s $(awk '/^VmRSS/ {print $2}' /proc/$pid/status) $(awk '/^VmHWM/ {print $2}' /proc/$pid/status)"
done
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
INNER
chmod +x "$scratch/inner.sh"

set -- "$bin" --game-dir "$game" --user-dir "$scratch/user" --monkey "$seed" --frames "$frames"
[ -n "$renderer" ] && set -- env VELKOR_RENDERER="$renderer" "$@"
if [ -n "$window" ]; then
  command -v xvfb-run >/dev/null || { echo "$0: --window needs xvfb-run" >&2; exit 2; }
  run=(xvfb-run -a -s '-screen 0 1280x800x24' "$scratch/inner.sh" "$minutes" "$@")
else
  run=("$scratch/inner.sh" "$minutes" "$@" --headless)
fi
"${run[@]}" | awk '
  /^exited/ { print; next }
  { printf "%5d s  resident %6.1f MiB  peak %6.1f MiB\n", $1, $2 / 1024, $3 / 1024; n++; if (n == 1) first = $2; last = $2; if ($3 > peak) peak = $3 }
  END { if (n) printf "soak: %d samples; resident first %.1f MiB, last %.1f MiB; peak %.1f MiB\n", n, first / 1024, last / 1024, peak / 1024 }'

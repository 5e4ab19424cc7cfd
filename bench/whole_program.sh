#!/usr/bin/env bash
# Whole-program figures of the built game, each the median of several runs:
#   startup   start-up to the title's first frame, the opening skipped (wall and CPU seconds, peak memory,
#             and the time the first frame's screenshot was written), on both drawing paths
#   story     the demo story from the title to its end, skip held (wall, CPU, peak memory), headless
#             on both drawing paths and in a real window on a virtual X server
#   still     CPU (main thread, whole process) and memory (peak; resident in libraries, heap and
#             anonymous mappings) at a still message with the click-wait mark in a real window on a
#             virtual X server (needs xvfb-run; openbox is used when installed), on the OpenGL and
#             the software drawing path and, when the Debian package onscripter is installed,
#             ONScripter on the same scene without a click-wait mark ("peer", its default) and
#             with one animated as the game's ("peer-mark"), taking turns
#   play      the same figures in the capture game's first round under random input, in the window,
#             on both drawing paths
#   floor     the least any run costs before its first frame: the headless window and graphics
#             device with the program's libraries loaded, one texture drawn and shown, no game data
#   stage     48 s of the capture game's first round (3,000 frames of 16 ms) under random input,
#             headless: wall, CPU and how many times faster than real time it ran
#
#   bench/whole_program.sh [--build DIR] [--runs N] [startup] [floor] [story] [still] [play] [stage]
#
# DIR is the build folder (default build); with no figure named, all of them are taken. Runs use a
# scratch user folder, so the game folder's settings and progress are left alone.
set -u
build=build runs=5 what=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    startup|floor|story|still|play|stage) what+=("$1"); shift ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [startup] [floor] [story] [still] [play] [stage]" >&2; exit 2 ;;
  esac
done
[ ${#what[@]} -gt 0 ] || what=(startup floor story still play stage)
bin=$(realpath "$build/bin/velkor") game=$(realpath "$build/game")
[ -x "$bin" ] && [ -f "$game/system.pkd" ] || { echo "$0: build $build first (bin/velkor and game/)" >&2; exit 2; }
scratch=$(mktemp -d); trap 'rm -rf "$scratch"' EXIT

# Skips the opening at frame 2; the title draws its first frame at frame 3.
printf '2 tap X\n' > "$scratch/title.txt"
# The title's first row at frame 4, Ctrl held from frame 40, a click every 50 frames where the
# choices put their first row.
{
  printf '2 tap X\n4 tap RETURN\n40 key LCTRL down\n40 mouse 400 246\n'
  for ((f = 100; f < 1500; f += 50)); do echo "$f click 400 246 left"; done
} > "$scratch/story.txt"
# Into the story; the second message waits for a click after its first line, Mina on the stage.
printf '2 tap X\n4 tap RETURN\n300 tap RETURN\n' > "$scratch/still.txt"

# Runs "$@" $runs times (a fresh user folder each, unless keep_user is set: then the folder of
# the run before, settings written) and prints the medians of wall and CPU seconds and of the
# peak resident memory. The command `wrap` names (a virtual X server) runs the timed one.
keep_user=""
wrap=()
measure() {
  local label=$1; shift
  local i
  for ((i = 0; i < runs; ++i)); do
    [ -n "$keep_user" ] && [ -d "$scratch/user" ] || { rm -rf "$scratch/user" && mkdir "$scratch/user"; }
    "${wrap[@]}" /usr/bin/time -o "$scratch/time" -f '%e %U %S %M' "$@" --user-dir "$scratch/user" >/dev/null 2>&1
    tail -1 "$scratch/time"
  done | awk -v label="$label" '
    { wall[NR] = $1; cpu[NR] = $2 + $3; peak[NR] = $4 / 1024 }
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END { printf "%-8s median of %d: wall %.3f s, cpu %.3f s, peak %.1f MiB\n", label, NR, median(wall, NR), median(cpu, NR), median(peak, NR) }'
}

for w in "${what[@]}"; do
  case $w in
    startup)
      # A start of an installed game: its settings file is there (the very first start also
      # writes the defaults, safely, which costs a disk flush). Both drawing paths, taking turns.
      rm -rf "$scratch/user" && mkdir "$scratch/user"
      "$bin" --game-dir "$game" --headless --fixed-step 16 --frames 3 --input "$scratch/title.txt" \
        --user-dir "$scratch/user" >/dev/null 2>&1
      keep_user=1
      for r in gl software; do
        measure "start-$r" env VELKOR_RENDERER=$r "$bin" --game-dir "$game" --headless --fixed-step 16 --frames 3 --input "$scratch/title.txt"
      done
      # The same run up to the title's first frame alone, without the shutdown: the time its
      # screenshot was written.
      for ((i = 0; i < runs; ++i)); do
        for r in gl software; do
          rm -f "$scratch/title.png"
          start=$(date +%s.%N)
          VELKOR_RENDERER=$r "$bin" --game-dir "$game" --headless --fixed-step 16 --frames 3 --input "$scratch/title.txt" \
            --shot "3:$scratch/title.png" --user-dir "$scratch/user" >/dev/null 2>&1
          [ -f "$scratch/title.png" ] && echo "$r $(stat -c %.9Y "$scratch/title.png") $start"
        done
      done | awk '
        { n[$1]++; t[$1 SUBSEP n[$1]] = $2 - $3 }
        END {
          for (r in n) {
            c = n[r]
            for (i = 1; i <= c; ++i) x[i] = t[r SUBSEP i]
            for (i = 1; i <= c; ++i) for (j = i + 1; j <= c; ++j) if (x[j] < x[i]) { y = x[i]; x[i] = x[j]; x[j] = y }
            printf "startup  %-9s median of %d: the title'"'"'s first frame written %.3f s after the start\n", r, c, c % 2 ? x[(c + 1) / 2] : (x[c / 2] + x[c / 2 + 1]) / 2
          }
        }'
      keep_user="" ;;
    floor)
      measure floor "$(dirname "$bin")/first_frame" ;;
    stage)
      # A copy of the game whose story starts the stage at once.
      cp -r "$game" "$scratch/stagegame"
      "$(dirname "$bin")/pkdtool" unpack "$scratch/stagegame/system.pkd" "$scratch/tree" >/dev/null
      printf '@CALL_VELKOR stage1_1\r\n' > "$scratch/tree/SCP/startup.scp"
      "$(dirname "$bin")/pkdtool" pack "$scratch/stagegame/system.pkd" "$scratch/tree" >/dev/null
      measure stage "$bin" --game-dir "$scratch/stagegame" --headless --fixed-step 16 --frames 3000 --monkey 5 |
        awk '{ print; for (i = 1; i <= NF; ++i) if ($i == "wall") printf "stage    48 s of play ran %.1f times faster than real time\n", 48 / $(i + 1) }' ;;
    story)
      for r in gl software; do
        measure "story-$r" env VELKOR_RENDERER=$r "$bin" --game-dir "$game" --headless --fixed-step 16 --frames 1500 --input "$scratch/story.txt"
      done
      # The same in a real window on a virtual X server, where auto takes the software path.
      if command -v xvfb-run >/dev/null; then
        wrap=(xvfb-run -a -s '-screen 0 1280x800x24')
        measure story-window "$bin" --game-dir "$game" --fixed-step 16 --frames 1500 --input "$scratch/story.txt"
        wrap=()
      fi ;;
    still|play)
      command -v xvfb-run >/dev/null || { echo "$w: needs xvfb-run" >&2; continue; }
      # A virtual X server comes without a sound card: SDL's dummy output (SDL 1.2 has one too)
      # lets the game and the peer play their music as on a real machine, on an audio thread.
      export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
      cat > "$scratch/inner.sh" <<'INNER'
#!/usr/bin/env bash
# Runs "$@" in the window (a fresh user folder), waits $settle s, reads its CPU over 10 s and its
# memory: main thread and whole-process share of one core, peak resident KiB, and resident KiB
# in libraries (mapped files), the heap and anonymous mappings.
settle=$1 scratch=$2; shift 2
wm=""
if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; sleep 1; fi
rm -rf "$scratch/user" && mkdir "$scratch/user"
"$@" >/dev/null 2>&1 & pid=$!
sleep "$settle"
hz=$(getconf CLK_TCK) secs=10
m0=$(awk '{print $14+$15}' /proc/$pid/task/$pid/stat)
p0=$(awk '{print $14+$15}' /proc/$pid/stat)
sleep $secs
p1=$(awk '{print $14+$15}' /proc/$pid/stat)
m1=$(awk '{print $14+$15}' /proc/$pid/task/$pid/stat)
mem=$(awk '
  /^[0-9a-f]+-[0-9a-f]+ / { name = $6; kind = name == "" ? "anon" : name == "[heap]" ? "heap" : substr(name, 1, 1) == "/" ? "lib" : "other"; next }
  /^Rss:/ { rss[kind] += $2 }
  END { printf "%d %d %d", rss["lib"], rss["heap"], rss["anon"] }' /proc/$pid/smaps)
peak=$(awk '/VmHWM/ {print $2}' /proc/$pid/status)
awk -v m="$((m1 - m0))" -v p="$((p1 - p0))" -v hz="$hz" -v s="$secs" -v peak="$peak" -v mem="$mem" \
  'BEGIN { printf "%.2f %.2f %d %s\n", m * 100 / (hz * s), p * 100 / (hz * s), peak, mem }'
kill "$pid"; wait "$pid" 2>/dev/null
[ -n "$wm" ] && kill "$wm"
exit 0
INNER
      chmod +x "$scratch/inner.sh"
      if [ "$w" = still ]; then
        # The peer: ONScripter (Debian package onscripter) on the same scene, measured only.
        peer=""
        if [ -x /usr/games/onscripter ]; then
          peer="$scratch/peer"
          mkdir -p "$peer"
          "$(dirname "$bin")/pkdtool" extract "$game/bg.pkd" 'BG\bg01.png' "$peer/bg.png" >/dev/null
          "$(dirname "$bin")/pkdtool" extract "$game/chr.pkd" 'CHR\mina_01.png' "$peer/chr.png" >/dev/null
          cp "$game/SOUND/BGM/bgm01.ogg" "$peer/bgm.ogg"
          ln -sf "$(fc-match -f '%{file}' 'IPAGothic:lang=ja')" "$peer/default.ttf"
          printf ';mode800\n*define\ncaption "peer"\ngame\n*start\nbgm "bgm.ogg"\nbg "bg.png",1\nld c,"chr.png",1\n「ここは霧の谷ヴェルコール。」@\n「星の欠片を集める旅が、いま始まる。」\\\nend\n' |
            iconv -f UTF-8 -t CP932 > "$peer/0.txt"
          # The same scene with a click-wait mark animated as the game's (ONScripter shows none of
          # its own without cursor pictures): "peer-mark".
          if command -v python3 >/dev/null; then
            cp -r "$peer" "$scratch/peer-mark"
            python3 "$(dirname "$0")/peer_cursor.py" "$scratch/peer-mark/cursor.png"
            iconv -f CP932 -t UTF-8 "$peer/0.txt" |
              sed 's|^\*start$|*start\nsetcursor 0,":a/14,33,0;cursor.png",0,0\nsetcursor 1,":a/14,33,0;cursor.png",0,0|' |
              iconv -f UTF-8 -t CP932 > "$scratch/peer-mark/0.txt"
          fi
        fi
        variants=(gl software ${peer:+peer}) settle=16
        [ -d "$scratch/peer-mark" ] && variants+=(peer-mark)
      else
        cp -r "$game" "$scratch/playgame"
        "$(dirname "$bin")/pkdtool" unpack "$scratch/playgame/system.pkd" "$scratch/tree" >/dev/null
        printf '@CALL_VELKOR stage1_1\r\n' > "$scratch/tree/SCP/startup.scp"
        "$(dirname "$bin")/pkdtool" pack "$scratch/playgame/system.pkd" "$scratch/tree" >/dev/null
        variants=(gl software) settle=20
      fi
      # The variants take turns in each round, so that the machine's load falls alike on all.
      for ((i = 0; i < runs; ++i)); do
        for v in "${variants[@]}"; do
          if [ "$v" = peer ] || [ "$v" = peer-mark ]; then
            set -- /usr/games/onscripter --root "$scratch/$v"
          elif [ "$w" = still ]; then
            set -- env VELKOR_RENDERER="$v" "$bin" --game-dir "$game" --user-dir "$scratch/user" --input "$scratch/still.txt"
          else
            # The first round under random input from its start; the stage is busiest once its intro is over.
            set -- env VELKOR_RENDERER="$v" "$bin" --game-dir "$scratch/playgame" --user-dir "$scratch/user" --monkey 5
          fi
          echo "$v $(xvfb-run -a -s '-screen 0 1280x800x24' "$scratch/inner.sh" "$settle" "$scratch" "$@" | tail -1)"
        done
      done | awk -v w="$w" '
        { n[$1]++; k = $1 SUBSEP n[$1]; main[k] = $2; all[k] = $3; peak[k] = $4 / 1024; lib[k] = $5 / 1024; heap[k] = $6 / 1024; anon[k] = $7 / 1024; names[$1] = 1 }
        function median(a, v, cnt,   i, j, t, x) {
          for (i = 1; i <= cnt; ++i) x[i] = a[v SUBSEP i]
          for (i = 1; i <= cnt; ++i) for (j = i + 1; j <= cnt; ++j) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
          return cnt % 2 ? x[(cnt + 1) / 2] : (x[cnt / 2] + x[cnt / 2 + 1]) / 2
        }
        END {
          for (v in names) printf "%-8s %-9s median of %d: main thread %.2f %%, whole process %.2f %% of one core; peak %.1f MiB; resident: libraries %.1f, heap %.1f, anonymous %.1f MiB\n",
            w, v, n[v], median(main, v, n[v]), median(all, v, n[v]), median(peak, v, n[v]), median(lib, v, n[v]), median(heap, v, n[v]), median(anon, v, n[v])
        }' ;;
  esac
done

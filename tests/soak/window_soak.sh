#!/usr/bin/env bash
# The long read in a real window: the viewer on issue six in a private Xvfb,
# with SDL's disk audio standing in for the sound card, driven by xdotool
# through the fake-platform soak's route (ROUTE, written by qrx_soak) round
# after round until at least SECONDS seconds have passed, then out with the
# emergency keys.
#   window_soak.sh ISSUE_DIR BUILD_DIR ROUTE SECONDS
# Checks, and prints the figures of:
#  - the exit status is 0;
#  - resident memory (VmRSS, sampled every second) after the first minute
#    never exceeds the highest of the first minute by more than 1 MB;
#  - after the first sound, no run of digital silence is longer than 10 ms
#    except while F4 had stopped the music, or where the song itself is
#    silent (a song's own silences, rendered as the sound layer renders it,
#    from each point where the route starts it).
# KEEP=1 keeps the working folder (memory samples, sound, log).
set -u
issue=$(realpath "${1:?issue folder}") build=$(realpath "${2:?build folder}") route=$(realpath "${3:?route}")
seconds=${4:?seconds}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/support/xserver.sh"
gaps_tool=$build/tests/qrx_silence_gaps

work=$(mktemp -d)
viewer_pid=
sampler_pid=
cleanup() {
    [ -n "$sampler_pid" ] && kill "$sampler_pid" 2>/dev/null
    [ -n "$viewer_pid" ] && kill -KILL "$viewer_pid" 2>/dev/null
    stop_private_xvfb
    if [ -n "${KEEP:-}" ]; then echo "window soak: files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() { echo "window soak: FAIL: $*"; [ -f "$work/viewer.log" ] && tail -5 "$work/viewer.log"; exit 1; }

[ -f "$route" ] || fail "no route at $route (make soak-fake writes it)"
[ -x "$gaps_tool" ] || fail "no $gaps_tool"
for f in quorlix6.qrx aurora.xm lagoon.xm stomper.xm; do ln -s "$(realpath "$issue/$f")" "$work/$f"; done
printf '\x00\x00\x00\x00\x00\x00\x01' > "$work/qrx.cfg"   # sound on, backdrop behind the text, as the route was made

start_private_xvfb 640x480 || fail "no X server"
xdotool mousemove 639 479

now_ms() { date +%s%3N; }
sleep_until() {  # absolute milliseconds
    local wait=$(($1 - $(now_ms)))
    [ "$wait" -gt 0 ] && sleep "$(printf '%d.%03d' $((wait / 1000)) $((wait % 1000)))"
}

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
(cd "$work" && exec "$issue/viewer") >"$work/viewer.log" 2>&1 &
viewer_pid=$!
start_ms=$(now_ms)

# Resident memory every second: "SECONDS KB".
(
    while kill -0 "$viewer_pid" 2>/dev/null; do
        rss=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$viewer_pid/status" 2>/dev/null)
        [ -n "$rss" ] && echo "$((($(now_ms) - start_ms) / 1000)) $rss"
        sleep 1
    done
) >"$work/rss" &
sampler_pid=$!

# The route's clock starts with the contents, just after the music starts.
heard=
for _ in $(seq 600); do
    kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer ended during the intro"
    size=$(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0)
    if [ "$size" -gt 0 ] && ! LC_ALL=C cmp -s -n "$size" "$work/sound.raw" /dev/zero; then heard=1; break; fi
    sleep 0.05
done
[ -n "$heard" ] || fail "no music within 30 s"

music_ms=$(now_ms)

[ -n "$(awk '$2 == "end"' "$route")" ] || fail "the route has no end"
# The route's times are the fake platform's, where a frame's work takes no
# time; the real viewer falls a little behind wherever a screen is built
# (the contents list after an article, an article's layout, a song's load).
# So each press waits for its time after the previous one plus a margin,
# longer after a press that changes the screen, and Page Up (which only
# has to reach the top) is held a little longer. A hold of Down, which
# places the bar, keeps its exact length.
rounds=0
stops=()   # wall-clock milliseconds after the music started: F4 presses
plays=()   # and where the route starts a song
t=$(now_ms) prev_at=0 prev_key="" free=0
while :; do
    while read -r at key hold; do
        if [ "$key" = play ]; then
            plays+=("$((t + at - prev_at - music_ms)) $hold")
            continue
        fi
        kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer ended in round $((rounds + 1))"
        case $prev_key in
            Return | Escape | m | F1 | F2 | F3 | F4 | end) margin=400 ;;
            *) margin=40 ;;
        esac
        next=$((t + at - prev_at + margin))
        [ "$next" -lt "$free" ] && next=$free
        t=$next prev_at=$at prev_key=$key
        [ "$key" = end ] && { prev_at=0; continue; }
        sleep_until "$t"
        [ "$key" = F4 ] && stops+=($((t - music_ms)))
        if [ "$hold" -eq 0 ]; then
            xdotool key "$key"
            free=$t
        else
            [ "$key" = Page_Up ] && hold=$((hold + 400))
            xdotool keydown "$key"
            sleep_until $((t + hold))
            xdotool keyup "$key"
            free=$((t + hold + 50))
        fi
    done <"$route"
    rounds=$((rounds + 1))
    [ $((t - start_ms)) -ge $((seconds * 1000)) ] && break
done
sleep 2
xdotool keydown Control_R Alt_R x
for _ in $(seq 100); do
    kill -0 "$viewer_pid" 2>/dev/null || break
    sleep 0.1
done
xdotool keyup Control_R Alt_R x
kill -0 "$viewer_pid" 2>/dev/null && fail "the viewer did not quit on the emergency keys"
wait "$viewer_pid"
status=$?
viewer_pid=
end_ms=$(now_ms)
kill "$sampler_pid" 2>/dev/null
sampler_pid=

# Memory: the first minute's highest against everything after it.
read -r first_max later_max samples < <(awk '$1 <= 60 { if ($2 > a) a = $2 } $1 > 60 { if ($2 > b) b = $2; n++ }
                                           END { print a + 0, b + 0, n + 0 }' "$work/rss")
growth=$((later_max - first_max))

# Sound. Where the song itself is silent: each song's own silences, placed
# after every point where the route started it ("MS LENGTH" on the wall
# clock).
for f in $(awk '$2 == "play" { print $3 }' "$route" | sort -u); do
    "$gaps_tool" --module "$issue/$f" 200 10 | awk -v f="$f" '$1 == "gap" { print f, $2, $3 }'
done >"$work/own"
for p in "${plays[@]}"; do
    read -r at module <<<"$p"
    awk -v at="$at" -v m="$module" '$1 == m { print at + $2, $3 }' "$work/own"
done >"$work/expected"
# The recording's clock runs a little off the wall clock; its times are
# scaled to the wall clock's. A gap is excused when it lies within a second
# of a stretch from an F4 stop to the next F4 (every other press stops the
# music), or starts within a second of one of the song's own silences and
# lasts as long (to 3 ms).
"$gaps_tool" "$work/sound.raw" 10 >"$work/gaps"
length=$(awk '$1 == "length" { print $2 }' "$work/gaps")
first=$(awk '$1 == "first" { print $2 }' "$work/gaps")
wall=$((end_ms - music_ms))
scale=$(awk -v w="$wall" -v a="$length" -v f="$first" 'BEGIN { print w / (a - f) }')
gaps=$(grep -c '^gap' "$work/gaps")
unexcused=$(awk -v scale="$scale" -v stops="${stops[*]}" '
    NR == FNR { e[++m] = $1; el[m] = $2; next }
    $1 == "gap" {
        a = $2 * scale; b = ($2 + $3) * scale; ok = 0
        n = split(stops, t, " ")
        for (i = 1; i + 1 <= n; i += 2) if (a >= t[i] - 1000 && b <= t[i + 1] + 1000) ok = 1
        for (i = 1; i <= m; i++) if (a >= e[i] - 1000 && a <= e[i] + 1000 && $3 - el[i] <= 3 && el[i] - $3 <= 3) ok = 1
        if (!ok) { printf "window soak: silence of %s ms at %d s of the music\n", $3, a / 1000 > "/dev/stderr"; bad++ }
    }
    END { print bad + 0 }' "$work/expected" "$work/gaps")

echo "window soak: $rounds rounds in $(((end_ms - start_ms) / 1000)) s, exit status $status"
echo "window soak: VmRSS highest $first_max kB in the first minute, $later_max kB after it ($samples samples): growth $growth kB"
echo "window soak: $gaps silences over 10 ms after the first sound, $unexcused of them neither in an F4 stop" \
     "(${#stops[@]} F4 presses) nor the song's own ($(wc -l <"$work/expected") placed)"
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$growth" -le 1024 ] || fail "resident memory grew by $growth kB after the first minute"
[ "$unexcused" -eq 0 ] || fail "$unexcused silences the player made"
echo "window soak: PASS"

#!/usr/bin/env bash
# qrx holds the viewer's loaders and layout and nothing of its screens or of
# the test platform: none of their entry points is among its symbols.
# Usage: qrx_symbols.sh PATH_TO_QRX
set -euo pipefail
qrx=$1
symbols=$(nm -C "$qrx")

# What qrx must hold, so that an empty or stripped file cannot pass.
for wanted in layout_article find_archive_entry fatal_error sys_message_box; do
  if ! grep -q "\b$wanted\b" <<<"$symbols"; then
    echo "qrx_symbols: $qrx lacks $wanted" >&2
    exit 1
  fi
done

status=0
for unwanted in viewer_main run_contents_menu run_quit_quiz run_intro run_song_selector view_article \
    init_keyboard set_display_mode start_music BASS_Init BASS_Free fake_reset FakeExit FakePlatform; do
  if grep -q "\b$unwanted\b" <<<"$symbols"; then
    echo "qrx_symbols: $qrx holds $unwanted" >&2
    status=1
  fi
done
exit $status

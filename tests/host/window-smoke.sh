#!/bin/sh
# Opens the game's window on a virtual X display, lets it run past the splash, closes it as
# a window manager would, and checks that it started, reached the main menu and exited cleanly.
# Then twice more with a data folder the game cannot store into: the window's title (as a
# window manager reads it) tells the player so.
#   window-smoke.sh GAME WORKDIR
set -eu
game=$1
work=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
# Up to 20 s for the main menu (a busy machine is slow to start X and the game), one more
# second of menu, then SIGTERM, which SDL turns into the window's quit event.
cat >"$work/drive.sh" <<DRIVE
"$game" --data "$work/data" --trace "$work/trace.txt" &
pid=\$!
n=0
while [ \$n -lt 200 ] && ! grep -q " scene HelloWorld\\\$" "$work/trace.txt" 2>/dev/null; do
  sleep 0.1
  n=\$((n + 1))
done
sleep 1
kill -TERM \$pid
wait \$pid
DRIVE
xvfb-run -a -s "-screen 0 1600x900x24" sh "$work/drive.sh" >"$work/output.txt" 2>&1 ||
  { echo "the game exited with status $?"; cat "$work/output.txt"; exit 1; }
for line in "scene SplashScreen" "scene HelloWorld"; do
  if ! grep -q " $line\$" "$work/trace.txt"; then
    echo "no \"$line\" in the window's trace:"
    cat "$work/trace.txt"
    exit 1
  fi
done
if grep -q " music volume 0\$" "$work/trace.txt"; then
  echo "the window went to the background by itself:"
  cat "$work/trace.txt"
  exit 1
fi
echo "the window ran the splash and the main menu"

if ! command -v xprop >/dev/null 2>&1; then
  echo "xprop is not installed: the notices are not checked"
  exit 0
fi
# The settings cannot be stored: a folder that is not empty sits at their temporary name.
mkdir -p "$work/full/settings.txt.tmp/in-the-way"
# No folder at all: the data folder's parent is a file.
echo "not a folder" >"$work/a-file"
# Runs the game on DATA until its title (the UTF-8 one window managers show) holds TEXT, for
# up to 10 s, then closes it; the title last read goes to the output.
cat >"$work/notice.sh" <<NOTICE
data=\$1
text=\$2
"$game" --data "\$data" --trace "$work/notice-trace.txt" &
pid=\$!
n=0
title=""
while [ \$n -lt 100 ]; do
  id=\$(xwininfo -root -tree 2>/dev/null | grep '"Plumwick' | awk '{print \$1}' | head -n 1)
  if [ -n "\$id" ]; then
    title=\$(xprop -id "\$id" _NET_WM_NAME 2>/dev/null)
    case "\$title" in *"\$text"*) break ;; esac
  fi
  sleep 0.1
  n=\$((n + 1))
done
echo "title: \$title"
kill -TERM \$pid
wait \$pid
NOTICE
# Each case: the data folder, what the title says, what the trace logs.
for case in "full|cannot store the settings in $work/full/settings.txt: Is a directory|cannot store the settings in $work/full/settings.txt: Is a directory" \
            "a-file/data|nothing is stored: the game has no folder for its files|cannot use $work/a-file/data as the game's folder (Not a directory): playing without storing anything"; do
  data="$work/${case%%|*}"
  rest="${case#*|}"
  text="${rest%%|*}"
  logged="${rest#*|}"
  rm -f "$work/notice-trace.txt"
  xvfb-run -a -s "-screen 0 1600x900x24" sh "$work/notice.sh" "$data" "$text" \
    >"$work/notice-output.txt" 2>&1 ||
    { echo "the game exited with status $?"; cat "$work/notice-output.txt"; exit 1; }
  if ! grep -qxF "title: _NET_WM_NAME(UTF8_STRING) = \"Plumwick - $text\"" \
    "$work/notice-output.txt"; then
    echo "the window's title never said \"$text\":"
    grep "^title: " "$work/notice-output.txt"
    exit 1
  fi
  # Said once, also in the trace.
  said=$(grep " log " "$work/notice-trace.txt" | grep -cF "$logged" || true)
  if [ "$said" != 1 ]; then
    echo "the trace says \"$logged\" $said times:"
    cat "$work/notice-trace.txt"
    exit 1
  fi
done
echo "the window's title told of settings it cannot store and of no folder to store in"

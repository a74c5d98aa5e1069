#!/bin/sh
# Opens the game's window on a virtual X display, lets it run past the splash, closes it as
# a window manager would, and checks that it started, reached the main menu and exited cleanly.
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

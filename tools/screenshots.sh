#!/usr/bin/env bash
# Makes the README's pictures of the main window and the preferences window from the built program,
# on a private X display with openbox, in a home folder of its own (nothing of the user's is read).
#   tools/screenshots.sh [BUILD_DIR]    (tools/dev.sh screenshots builds first)
# Writes docs/screenshots/main-window.png and docs/screenshots/preferences-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:-build}
PROGRAM=$PWD/$BUILD_DIR/Vellodrin/bin/vellodrin
OUT=$PWD/docs/screenshots
KEY=$(sed -n 's/^VELLODRIN_DB_KEY:STRING=//p' "$BUILD_DIR/CMakeCache.txt")
[ -x "$PROGRAM" ] && [ -n "$KEY" ] || { echo "build the program first (tools/dev.sh build)" >&2; exit 1; }

WORK=$(mktemp -d /tmp/home.XXXXXX)
PIDS=()
finish() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap finish EXIT

export HOME=$WORK/anna XDG_RUNTIME_DIR=$WORK/run
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME/Documents" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
SUPPORT=$HOME/.local/share/Vellodrin

# One msmtp account, so that the checklist's Mail item is ticked.
cat >"$HOME/.msmtprc" <<'EOF'
account anna
host mail.example.com
from anna.berg@example.com
EOF
chmod 600 "$HOME/.msmtprc"
DOCUMENT="$HOME/Documents/Spring newsletter.rtf"
printf '{\\rtf1\\ansi Spring newsletter\\par}\n' >"$DOCUMENT"

# A session bus of its own, which the program finds running as on a desktop: without one, each start
# on the display would start a bus that outlives it. The bus writes its address once it takes
# connections.
exec {bus}<> <(:)
dbus-daemon --session --nofork --nopidfile --print-address="$bus" &
PIDS+=($!)
read -r -u "$bus" DBUS_SESSION_BUS_ADDRESS
export DBUS_SESSION_BUS_ADDRESS

# The X server takes the first free display and writes its number to this pipe once it takes
# connections.
exec {ready}<> <(:)
Xvfb -screen 0 1024x700x24 -nolisten tcp -displayfd "$ready" &
PIDS+=($!)
read -r -u "$ready" display_number
export DISPLAY=:$display_number QT_QPA_PLATFORM=xcb
openbox --sm-disable >/dev/null 2>&1 &
PIDS+=($!)
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done

# Starts the program and prints the id of its main window once it is mapped.
start_program() {
    "$PROGRAM" >/dev/null 2>&1 &
    PROGRAM_PID=$!
    PIDS+=("$PROGRAM_PID")
    xdotool search --sync --onlyvisible --pid "$PROGRAM_PID" --class vellodrin | head -n 1
}

# The first start makes the encrypted address database; the rows go in with sqlcipher afterwards.
start_program >/dev/null
xdotool key --clearmodifiers ctrl+q
wait "$PROGRAM_PID" || true
sqlcipher "$SUPPORT/vellodrin" >/dev/null <<EOF
PRAGMA key = '$KEY';
PRAGMA cipher_compatibility = 3;
INSERT INTO Email1 (EAddress, FullName, AddName) VALUES
    ('anna.berg@example.com', 'Anna Berg', 'Anna Berg <anna.berg@example.com>');
INSERT INTO Email2 (EAddress) VALUES ('jonas.lind@example.net'), ('maria.holm@example.org'),
    ('peter.sand@example.com'), ('sofia.ek@example.net'), ('erik.dahl@example.org');
EOF

main=$(start_program)
xdotool windowactivate --sync "$main"
# Open the document, pick the sender, type a subject and move every recipient into the send list.
xdotool key --clearmodifiers ctrl+o
# The file dialog: the program's first visible window besides the main window.
dialog=""
until [ -n "$dialog" ]; do
    dialog=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" --name . | grep -vx "$main" | head -n 1 || true)
    [ -n "$dialog" ] || sleep 0.1
done
xdotool windowactivate --sync "$dialog" type --delay 5 "$DOCUMENT"
xdotool key Return
while xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; do sleep 0.1; done
# Clicks a control at its place in the window's layout, which begins below the menu bar and the
# toolbar (86 pixels with the fonts and theme of this display).
click() {
    xdotool mousemove --window "$main" "$1" $(($2 + 86)) click 1
}
xdotool type --delay 5 "Our spring newsletter"
click 380 96
xdotool key Down Return
click 386 365

# Takes the picture of a window (with its frame) once it has stopped changing: the checklist is
# polled four times a second, and lists and pictures fill in as they come.
picture() {
    local window=$1 file=$2 last="" now
    for _ in $(seq 50); do
        sleep 0.3
        now=$(import -window "$window" rgb:- | md5sum)
        [ "$now" = "$last" ] && break
        last=$now
    done
    import -frame -window "$window" "$file"
}
mkdir -p "$OUT"
picture "$main" "$OUT/main-window.png"

xdotool key --clearmodifiers ctrl+comma
preferences=$(xdotool search --sync --onlyvisible --pid "$PROGRAM_PID" --name '^Preferences$' | head -n 1)
picture "$preferences" "$OUT/preferences-window.png"
echo "Wrote $OUT/main-window.png and $OUT/preferences-window.png"

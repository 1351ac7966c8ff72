#!/bin/sh
# Starts Vellodrin again once the copy that asked for it (its process ID is the argument) has
# ended, so that the new start reads the settings and addresses just saved. Waits 30 s at most.
pid=$1
tries=0
case "$pid" in
'' | *[!0-9]*) pid= ;;
esac
while [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
exec "$(dirname "$0")/../bin/vellodrin"

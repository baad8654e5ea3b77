#!/bin/sh
# Runs a test program with an X display: the one there is, else a private Xvfb server.
# Without either the program runs as it is and its window tests skip themselves.
if [ -z "$DISPLAY" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1400x2600x24" "$@"
fi
exec "$@"

#!/usr/bin/env bash
# Starts the system on the demo installation in ./demo, building the installation first when it is
# missing. With --build-only it builds the installation and stops.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
demo="$here/demo"
if [ ! -d "$demo" ]; then
  if [ -x "$build/tools/mkinstall/mkinstall" ]; then
    "$build/tools/mkinstall/mkinstall" "$demo"
  else
    echo "The installation builder is not built yet, so there is no demo installation to start."
    exit 0
  fi
fi
[ "${2:-}" = "--build-only" ] && exit 0
if [ -x "$build/programs/starter/starter" ]; then
  cd "$demo" && PATH="$here/$build/programs/transfer:$here/$build/programs/contactmgr:$PATH" \
    exec "$here/$build/programs/starter/starter"
fi
echo "The programs that start a session (starter, transfer, contactmgr) are not built yet."
echo "What exists so far is the record store; run 'make test' to exercise it."

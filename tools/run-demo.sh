#!/usr/bin/env bash
# Starts the system on the demo installation in ./demo, building the installation first when it is
# missing. With --build-only it builds the installation and stops.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
case "$build" in /*) ;; *) build="$here/$build" ;; esac
demo="$here/demo"
mkinstall="$build/tools/mkinstall/mkinstall"
if [ ! -d "$demo" ]; then
  if [ ! -x "$mkinstall" ]; then
    echo "The installation builder ($mkinstall) is not built, so there is no demo installation to start."
    echo "Run 'make build' first."
    exit 1
  fi
  # The demo installation has users, so that a session begins with the logon (README.md lists them).
  "$mkinstall" "$demo" --users --data "$here/data"
  echo "Built the demo installation in $demo."
fi
[ "${2:-}" = "--build-only" ] && exit 0
missing=()
for program in starter transfer contactmgr; do
  [ -x "$build/programs/$program/$program" ] || missing+=("$program")
done
if [ ${#missing[@]} -eq 0 ]; then
  cd "$demo" && PATH="$build/programs/transfer:$build/programs/contactmgr:$build/programs/tabspy:$build/programs/netsetup:$PATH" exec "$build/programs/starter/starter"
fi
echo "The demo installation is ready in $demo, but these programs are not built yet: ${missing[*]}."
echo "Until they are, 'mkinstall --dump FILE' shows what any file of the installation holds, for example:"
echo "  $mkinstall --dump $demo/MENU.SYS"

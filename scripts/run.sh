#!/usr/bin/env bash
# Installs what is needed, builds the programs, and starts the main program on its own catalogue directory
# (~/TunavistCatalogue by default, or the directory given as the first argument). Only what the running
# program uses is built; scripts/test.sh builds the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
if [ -x build/bin/tvpi ]; then
  echo "Bringing the programs up to date with the source..."
else
  echo "First run: compiling the programs (tvpi, CDLookup, RD4TVP and the report designer library), 373 steps."
  echo "Measured once: 4 min 46 s at 3 steps at a time on an 8-core machine busy with other builds (load 6 to 11),"
  echo "nothing cached. The counter at the start of each line shows how far it is; later runs compile only what changed."
fi
./scripts/build.sh programs
repo=$(pwd)
catalogue="${1:-$HOME/TunavistCatalogue}"
mkdir -p "$catalogue"
cd "$catalogue"
echo "Starting tvpi on the catalogue in $catalogue"
exec "$repo/build/bin/tvpi"

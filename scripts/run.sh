#!/usr/bin/env bash
# Installs what is needed, builds, and starts the main program on its own catalogue directory
# (~/TunavistCatalogue by default, or the directory given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
repo=$(pwd)
catalogue="${1:-$HOME/TunavistCatalogue}"
mkdir -p "$catalogue"
cd "$catalogue"
exec "$repo/build/bin/tvpi"

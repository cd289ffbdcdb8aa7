#!/usr/bin/env bash
# Writes build/designer.png: the report designer window with a design of a few controls, drawn on a
# virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/bin/tvp_designer_tests --gtest_filter='Session.ScreenshotShowsADesign'
echo "written: build/designer.png"

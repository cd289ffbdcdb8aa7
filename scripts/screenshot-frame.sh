#!/usr/bin/env bash
# Writes build/frame.png: the frame window with its menus and toolbar, drawn on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/bin/tvp_foundation_tests --gtest_filter='FrameTest.ScreenshotShowsTheMenusAndToolbar'
echo "written: build/frame.png"

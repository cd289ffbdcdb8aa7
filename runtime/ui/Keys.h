#pragma once
// Key codes as the windows' key handling names them: the key's virtual-key number plus 0x100 for Shift,
// 0x200 for Ctrl and 0x400 for Alt (Shift+Left is 293, Ctrl+' is 734). Keys are read from Qt events
// through one table, on the US layout the virtual-key numbers come from.
#include <Qt>

class QKeyEvent;

namespace rt {

namespace key {
constexpr int Shift = 0x100;
constexpr int Ctrl = 0x200;
constexpr int Alt = 0x400;

constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int F1 = 112;
constexpr int F12 = 123;
constexpr int Backquote = 0xC0;
constexpr int Apostrophe = 0xDE;

constexpr int ShiftLeft = Shift + Left;              // 293
constexpr int ShiftRight = Shift + Right;            // 295
constexpr int ShiftTab = Shift + Tab;                // 265
constexpr int CtrlLeft = Ctrl + Left;                // 549
constexpr int CtrlRight = Ctrl + Right;              // 551
constexpr int CtrlEnter = Ctrl + Enter;              // 525
constexpr int CtrlBackquote = Ctrl + Backquote;      // 704
constexpr int CtrlApostrophe = Ctrl + Apostrophe;    // 734
constexpr int AltF12 = Alt + F12;                    // 1147
}  // namespace key

// The key code of a Qt key with its modifiers; 0 for a key that has none.
int keyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int keyCode(const QKeyEvent& event);

}  // namespace rt

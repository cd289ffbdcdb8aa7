/*
 * Turns a Qt key and its modifiers into one key code in two steps: the key alone is mapped to its
 * virtual-key number, then each modifier adds its own bit above it. Digits, letters and function
 * keys are worked out by arithmetic, other keys are looked up in a fixed table. A key found by
 * neither gives 0 whatever modifiers are down. Nothing is kept between calls.
 */
#include "runtime/ui/Keys.h"

#include <QKeyEvent>

namespace rt {
namespace {

struct KeyRow {
  int qt;
  int code;
};

// Keys whose Qt number is not their virtual-key number. Shifted symbols give the key they sit on.
constexpr KeyRow kTable[] = {
    {Qt::Key_Backspace, key::Backspace}, {Qt::Key_Tab, key::Tab},         {Qt::Key_Backtab, key::Tab},
    {Qt::Key_Return, key::Enter},        {Qt::Key_Enter, key::Enter},     {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},               {Qt::Key_Alt, 18},               {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},              {Qt::Key_Escape, key::Escape},   {Qt::Key_Space, key::Space},
    {Qt::Key_PageUp, key::PageUp},       {Qt::Key_PageDown, key::PageDown}, {Qt::Key_End, key::End},
    {Qt::Key_Home, key::Home},           {Qt::Key_Left, key::Left},       {Qt::Key_Up, key::Up},
    {Qt::Key_Right, key::Right},         {Qt::Key_Down, key::Down},       {Qt::Key_Print, 44},
    {Qt::Key_Insert, key::Insert},       {Qt::Key_Delete, key::Delete},   {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 0xBA},  {Qt::Key_Colon, 0xBA},       {Qt::Key_Equal, 0xBB},      {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},      {Qt::Key_Less, 0xBC},        {Qt::Key_Minus, 0xBD},      {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},     {Qt::Key_Greater, 0xBE},     {Qt::Key_Slash, 0xBF},      {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},  {Qt::Key_AsciiTilde, 0xC0},  {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},  {Qt::Key_Bar, 0xDC},         {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},           {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},     {Qt::Key_AsciiCircum, '6'},  {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},   {Qt::Key_ParenRight, '0'},
};

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Qt's values for digits and letters equal the virtual-key numbers, so 5 stays 53; on the keypad
  // it becomes 96 + 5 = 101.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return (modifiers & Qt::KeypadModifier) ? 96 + (qtKey - Qt::Key_0) : qtKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return key::F1 + (qtKey - Qt::Key_F1);
  for (const KeyRow& row : kTable)
    if (row.qt == qtKey) return row.code;
  return 0;
}

}  // namespace

int keyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  const int vk = virtualKey(qtKey, modifiers);
  // Leaves before the modifiers are added, or Ctrl with an unknown key would give 0x200 instead of
  // 0.
  if (vk == 0) return 0;
  int code = vk;
  // Qt reports Shift+Tab as Key_Backtab, which counts as shifted even without the modifier: 9 +
  // 256 = 265. One test for both keeps Shift from being added twice.
  if (modifiers & Qt::ShiftModifier || qtKey == Qt::Key_Backtab) code += key::Shift;
  if (modifiers & Qt::ControlModifier) code += key::Ctrl;
  if (modifiers & Qt::AltModifier) code += key::Alt;
  return code;
}

int keyCode(const QKeyEvent& event) { return keyCode(event.key(), event.modifiers()); }

}  // namespace rt

/*
 * Builds the 100 key values behind a scroll thumb, as numbers or as texts. An Init method takes
 * the two end keys, works out one step and sets calls_ to 0; the Next method then returns one
 * value per call, so Init has to come first and the values come out in order. Texts become numbers
 * in windowValue, are stepped as integers and are written back as characters in
 * NextStringThumbValue. The two free functions at the end run a whole build on a local object.
 */
#include "foundation/ThumbTable.h"

#include <cmath>

#include "runtime/values/Text.h"

namespace tvp {

namespace {

constexpr int kEntries = 100;
constexpr int kWindow = 4;

bool isThumbPunctuation(ushort code) {
  static const ushort set[] = {0x60, 0x21, 0x22, 0xA3, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29, 0x27, 0x2D, 0x3D, 0x5F,
                               0x2B, 0x5D, 0x5B, 0x23, 0x3B, 0x7E, 0x40, 0x3A, 0x2F, 0x2E, 0x2C, 0x3F, 0x5C, 0x7C, 0x20};
  for (ushort c : set)
    if (c == code) return true;
  return false;
}

}  // namespace

void NumericThumbTable::InitNumericThumbTable(double high, double low) {
  low_ = low;
  high_ = high;
  // A hundred values have 99 gaps between them: from 1 to 1000 the step is 999 / 99 = 10.09, so
  // entry 2 is 11.09, of which numericThumbValues keeps 11.
  step_ = (high - low) / (kEntries - 1);
  calls_ = 0;
}

double NumericThumbTable::NextNumericThumbValue() {
  ++calls_;
  if (calls_ == 1) return low_;
  if (calls_ == kEntries) return high_;
  return low_ + step_ * (calls_ - 1);
}

// The order of these calls ranks the characters and their count sets the base, so the alphabet
// must stay as it is from InitStringThumbTable to the last NextStringThumbValue.
void StringThumbTable::AddThumbAlphabetChar(QChar c) { alphabet_.append(c); }

void StringThumbTable::InitStringThumbTable(int keyLength, int flags, bool upperOnly, const QString& firstKey,
                                            const QString& lastKey) {
  if (upperOnly) flags = ThumbLetters;
  alphabet_.clear();
  // Letters are the 26 of the Latin alphabet: an accented capital sorts after Z in the keys, where a wider
  // alphabet would only thin out the steps between the letters that fill most tables.
  for (ushort code = 1; code <= 255; ++code) {
    const QChar c(code);
    const bool digit = code >= '0' && code <= '9';
    const bool punctuation = isThumbPunctuation(code);
    if (digit) {
      if (flags & ThumbDigits) AddThumbAlphabetChar(c);
    } else if (punctuation) {
      if (flags & ThumbPunctuation) AddThumbAlphabetChar(c);
    } else if ((flags & ThumbLetters) && ((code >= 'A' && code <= 'Z') || ((flags & ThumbLowerCase) && code >= 'a' && code <= 'z'))) {
      AddThumbAlphabetChar(c);
    }
  }

  // The fixed-width field values: the first key blank-padded, a short last key raised above every longer
  // key that starts with it by the alphabet's last character.
  const QString first = rt::pad(firstKey, keyLength);
  QString last = rt::cut(lastKey, keyLength);
  if (rt::clip(last).size() < keyLength && !alphabet_.isEmpty())
    last = rt::clip(last).leftJustified(keyLength + 1, alphabet_.back());

  int common = 0;
  // After the fill above, last can be one character longer than keyLength; the shared prefix must
  // not reach past the field.
  const int most = std::min<int>(keyLength, int(std::min(first.size(), last.size())));
  while (common < most && first.at(common) == last.at(common)) ++common;
  prefix_ = first.left(common);

  lowWindow_ = first.mid(common, kWindow).leftJustified(kWindow, QLatin1Char(' '));
  highWindow_ = last.mid(common, kWindow).leftJustified(kWindow, QLatin1Char(' '));
  // This alphabet has no small letters, and windowValue would count one as 0, so the windows are
  // folded to match it.
  if ((flags & ThumbLetters) && !(flags & ThumbLowerCase)) {
    lowWindow_ = rt::pad(rt::fold(lowWindow_), kWindow);
    highWindow_ = rt::pad(rt::fold(highWindow_), kWindow);
  }

  low_ = windowValue(lowWindow_);
  high_ = windowValue(highWindow_);
  // With letters only the base is 27: "ADAM" is 1, 4, 1, 13, or 22639, and "ZAPP" is 512935. The
  // step is 490296 / 99 = 4952 in whole numbers, so entry 2 is 27591, whose digits 1, 10, 22, 24
  // read "AJVX".
  step_ = (high_ - low_) / (kEntries - 1);
  calls_ = 0;
}

qint64 StringThumbTable::windowValue(const QString& window) const {
  // Digit 0 is kept for a position past the end of the text, so characters count from 1.
  const qint64 base = alphabet_.size() + 1;
  const int used = int(rt::clip(window).size());
  qint64 value = 0;
  for (int k = 1; k <= kWindow; ++k) {
    value *= base;
    if (used >= k) value += alphabet_.indexOf(window.at(k - 1)) + 1;
  }
  return value;
}

QString StringThumbTable::NextStringThumbValue() {
  ++calls_;
  if (calls_ == 1) return prefix_ + lowWindow_;
  // The step has lost its fraction, so 99 of them can end short of the last key; the end is
  // returned as it stands.
  if (calls_ == kEntries) return prefix_ + highWindow_;
  const qint64 base = alphabet_.size() + 1;
  qint64 v = low_ + step_ * (calls_ - 1);
  qint64 digits[kWindow];
  for (int i = kWindow - 1; i >= 0; --i) {
    digits[i] = v % base;
    v /= base;
  }
  QString chars;
  for (qint64 d : digits)
    if (d > 0 && d <= alphabet_.size()) chars.append(alphabet_.at(d - 1));
  return prefix_ + chars.leftJustified(kWindow, QLatin1Char(' '));
}

std::vector<qint64> numericThumbValues(qint64 low, qint64 high) {
  NumericThumbTable g;
  g.InitNumericThumbTable(double(high), double(low));
  std::vector<qint64> values;
  values.reserve(kEntries);
  for (int k = 0; k < kEntries; ++k) values.push_back(qint64(std::trunc(g.NextNumericThumbValue())));
  return values;
}

std::vector<QString> stringThumbValues(int keyLength, int flags, const QString& firstKey, const QString& lastKey) {
  StringThumbTable g;
  g.InitStringThumbTable(keyLength, flags, false, firstKey, lastKey);
  std::vector<QString> values;
  values.reserve(kEntries);
  for (int k = 0; k < kEntries; ++k) values.push_back(g.NextStringThumbValue());
  return values;
}

}  // namespace tvp

#pragma once
// Key values for a list's scroll thumb: 100 values spread evenly from the key of the first record to the
// key of the last one, so that thumb position k stands for value k.
//
//   tvp::StringThumbTable g;
//   g.InitStringThumbTable(50, tvp::ThumbLetters | tvp::ThumbDigits, false, "ADAMS", "ZAPPA");
//   for (int k = 1; k <= 100; ++k) entry[k] = g.NextStringThumbValue();   // "ADAM" ... "ZAPP"
//
// Numbers go by equal steps. Texts are read, after the prefix the two end keys share, as four-digit numbers
// whose digits are the characters of an alphabet the caller chooses; the values between are those numbers
// at equal steps written back as characters. Each generator object is one build, so lists on different
// logical threads never share a state.
#include <QString>
#include <vector>

namespace tvp {

// Alphabet flags, combined: letters in upper case; punctuation and the blank; digits; letters in lower case
// too (only with ThumbLetters).
enum ThumbAlphabet : int { ThumbLetters = 1, ThumbPunctuation = 2, ThumbDigits = 4, ThumbLowerCase = 8 };

class NumericThumbTable {
 public:
  void InitNumericThumbTable(double high, double low);
  // Call k after the start returns entry k (1 to 100); callers keep the whole part.
  double NextNumericThumbValue();

 private:
  double low_ = 0, high_ = 0, step_ = 0;
  int calls_ = 0;
};

class StringThumbTable {
 public:
  // keyLength: the thumb field's declared length; upperOnly replaces the flags by ThumbLetters.
  void InitStringThumbTable(int keyLength, int flags, bool upperOnly, const QString& firstKey, const QString& lastKey);
  // Call k after the start returns entry k (1 to 100): the common prefix and four characters.
  QString NextStringThumbValue();
  void AddThumbAlphabetChar(QChar c);

  const QString& alphabet() const { return alphabet_; }

 private:
  qint64 windowValue(const QString& window) const;

  QString alphabet_;
  QString prefix_;
  QString lowWindow_, highWindow_;
  qint64 low_ = 0, high_ = 0, step_ = 0;
  int calls_ = 0;
};

// The whole table of a numeric field: 100 values, each truncated toward zero.
std::vector<qint64> numericThumbValues(qint64 low, qint64 high);
// The whole table of a text field.
std::vector<QString> stringThumbValues(int keyLength, int flags, const QString& firstKey, const QString& lastKey);

}  // namespace tvp

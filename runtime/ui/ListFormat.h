#pragma once
// List format strings: the column format of a list control, as designs write it and the position file
// stores it, for example "80L(2)|M~Artist~L(2)@s50@" or "[10L|@p(<)p@24L(1)|M@n3@](25)|M~Track~".
//
// A column is: width and justification (L, R, C or D), an optional "(indent)", modifiers ("*" colour,
// "I" icon, "F" fixed, "_" underline, "M" resizable, "|" right border), an optional "~header~" with its own
// justification letter and "(indent)", and a "@picture@" and a "#field#" in either order. A group is
// "[" columns "]" with an optional "(width)", modifiers and a header. Parsing keeps every part as written,
// so building an unchanged column gives back the same text.
#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace rt {

struct ListColumn {
  bool isGroup = false;
  int width = 0;                      // a group's "(width)"; -1 when the group has none
  QChar justification;                // L, R, C or D; none for a group
  std::optional<int> indent;
  QString modifiers;                  // in the order written
  std::optional<QString> header;
  QChar headerJustification;          // none when not written
  std::optional<int> headerIndent;
  std::optional<QString> picture;     // without its "@" marks: "s50", "p(<)p"
  std::optional<int> field;
  bool fieldBeforePicture = false;
  std::vector<ListColumn> columns;    // the columns of a group

  bool has(QChar modifier) const { return modifiers.contains(modifier); }
  // Adds or removes a modifier; an added one takes its place in the order "*IF_M|".
  void set(QChar modifier, bool on);
};

// The columns of a format, or nothing when the text is not a list format (error says where and why).
std::optional<std::vector<ListColumn>> parseListFormat(const QString& format, QString* error = nullptr);
QString buildListFormat(const std::vector<ListColumn>& columns);

}  // namespace rt

#pragma once
// What the program hands the query wizard before any list opens: the file its saved queries live in, and
// the numbered texts of its screens and messages (a "|" in a text starts a new line, "&" marks a button's
// accelerator). The wizard shows its own default for a number the program did not set.
//
//   rt::QueryWizardTexts::set(8, "Contains");                      // at start-up
//   button->setText(rt::QueryWizardTexts::text(103, "&AND"));      // in the wizard
#include <QString>

namespace rt {

class QueryWizardTexts {
 public:
  static void set(int number, const QString& text);
  static bool has(int number);
  // The text set for the number, or the fallback when none was.
  static QString text(int number, const QString& fallback = QString());

  // The saved-query file, named as the program names it (a bare name).
  static void setFileName(const QString& name);
  static QString fileName();
};

}  // namespace rt

#include "runtime/ui/EntryWidth.h"

#include <QValidator>

#include "runtime/values/Text.h"

namespace rt {
namespace {

class WidthValidator : public QValidator {
 public:
  explicit WidthValidator(int width) : width_(width) {}
  State validate(QString& input, int&) const override {
    return characters(input) > width_ ? Invalid : Acceptable;
  }

 private:
  int width_;
};

}  // namespace

void limitWidth(QLineEdit* entry, int width) {
  // Two units a character at most: a paste longer than that is cut before it is weighed.
  entry->setMaxLength(2 * width);
  // Not a child of the entry: a child's arrival is an event that the entry's watchers would meet before
  // their window is built. The entry holds its validator by a guarded pointer.
  auto* validator = new WidthValidator(width);
  QObject::connect(entry, &QObject::destroyed, validator, [validator] { delete validator; });
  entry->setValidator(validator);
}

}  // namespace rt

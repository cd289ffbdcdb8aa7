#include "runtime/report/Page.h"

namespace rt::report {

TextLines TextItem::lines() const {
  const bool turned = rotation == 90 || rotation == 270;
  return layLines(text, font, turned ? rect.h : rect.w, turned ? rect.w : rect.h);
}

QStringList Page::texts() const {
  QStringList out;
  for (const Item& item : items)
    if (const auto* t = std::get_if<TextItem>(&item)) out << t->text;
  return out;
}

std::vector<const TextItem*> Page::find(const QString& text) const {
  std::vector<const TextItem*> out;
  for (const Item& item : items)
    if (const auto* t = std::get_if<TextItem>(&item); t && t->text == text) out.push_back(t);
  return out;
}

}  // namespace rt::report

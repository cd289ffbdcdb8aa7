/*
 * Sorts messages by kind into a list kept in order of arrival, then prompts once per kind and adds
 * a tail of item names where a kind came again.
 */
#include "runtime/ui/RepeatedMessages.h"

#include <algorithm>

namespace rt {

RepeatedMessages::RepeatedMessages(QString caption, Icon icon) : caption_(std::move(caption)), icon_(icon) {}

void RepeatedMessages::add(const QString& kind, const QString& text, const QString& item) {
  auto it = std::find_if(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.kind == kind; });
  if (it == kinds_.end()) {
    kinds_.push_back(Kind{kind, text, {}, {}, 1});
    return;
  }
  if (it->more.size() < kNamesShown) it->more << item;
  it->all += item.toUtf8() + '\n';
  ++it->count;
}

void RepeatedMessages::show() {
  std::vector<Kind> kinds;
  // Emptied before the first prompt, so an add() made during one starts a new list and leaves this
  // loop alone.
  kinds.swap(kinds_);
  for (const Kind& k : kinds) {
    Message m;
    m.caption = caption_;
    m.icon = icon_;
    m.text = k.text;
    if (k.count > 1) {
      m.text += QStringLiteral("\r\rThe same for %1 more:\r").arg(k.count - 1) + k.more.join(QLatin1Char('\r'));
      // Eight items make seven more: five are named, then "..." follows and the details list all
      // seven.
      if (k.count - 1 > k.more.size()) {
        m.text += QStringLiteral("\r...");
        m.details = QString::fromUtf8(k.all);
      }
    }
    prompts().message(m);
  }
}

}  // namespace rt

#pragma once
// The messages of one run over many items (files, controls, records) where one message may come for item
// after item. Each is shown once, when the run ends, with how many more items it came for and the names
// of the first few, while the run goes on meanwhile: thousands of damaged items end in a few boxes. The
// box lists every item in its details, so that none is out of the user's reach.
#include <QString>
#include <QStringList>
#include <vector>

#include "runtime/ui/Prompts.h"

namespace rt {

class RepeatedMessages {
 public:
  static constexpr int kNamesShown = 5;

  explicit RepeatedMessages(QString caption, Icon icon = Icon::None);

  // The message for one item. Messages of one kind are one message: the first one's text is shown whole,
  // the items of the others by name.
  void add(const QString& kind, const QString& text, const QString& item);
  // Shows each kind once, in the order each first came, and forgets them.
  void show();

 private:
  struct Kind {
    QString kind;
    QString text;
    QStringList more;   // the first few items after the first one
    QByteArray all;     // every item after the first one, in UTF-8, each ended by "\n"
    qsizetype count = 0;
  };

  QString caption_;
  Icon icon_;
  std::vector<Kind> kinds_;
};

}  // namespace rt

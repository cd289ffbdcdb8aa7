#pragma once
// The clipboard's text: track lists pasted in, song data copied out.
#include <QString>
#include <memory>

namespace rt {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual QString text() = 0;
  virtual void setText(const QString& text) = 0;
};

// The service in use; the system clipboard until something else is installed.
Clipboard& clipboard();
std::unique_ptr<Clipboard> installClipboard(std::unique_ptr<Clipboard> c);

}  // namespace rt

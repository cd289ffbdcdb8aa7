/*
 * Reads and writes clipboard text through one replaceable service: clipboard() hands out whatever
 * current() holds.
 */
#include "runtime/devices/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rt {
namespace {

class SystemClipboard : public Clipboard {
 public:
  QString text() override { return QGuiApplication::clipboard()->text(); }
  void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

std::unique_ptr<Clipboard>& current() {
  static std::unique_ptr<Clipboard> c = std::make_unique<SystemClipboard>();
  return c;
}

}  // namespace

Clipboard& clipboard() { return *current(); }

// After the swap the parameter holds the earlier service, which passes to the caller; references
// taken from clipboard() before the call still point to it.
std::unique_ptr<Clipboard> installClipboard(std::unique_ptr<Clipboard> c) {
  std::swap(current(), c);
  return c;
}

}  // namespace rt

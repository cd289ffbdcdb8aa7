/*
 * Replaces the desktop, clipboard and sound services with fakes that keep no data of their own:
 * each refers to its Scripted object, recording into that object's public fields and answering
 * from them.
 */
#include "runtime/devices/ScriptedDesktop.h"

namespace rt::test {
namespace {

class FakeDesktop : public Desktop {
 public:
  explicit FakeDesktop(ScriptedDesktop& owner) : owner_(owner) {}
  bool openUrl(const QUrl& url) override {
    owner_.opened << url;
    // Read at each call, so a test can change the answer between two calls.
    return owner_.opens;
  }

 private:
  ScriptedDesktop& owner_;
};

class FakeClipboard : public Clipboard {
 public:
  explicit FakeClipboard(ScriptedClipboard& owner) : owner_(owner) {}
  QString text() override { return owner_.text; }
  void setText(const QString& text) override { owner_.text = text; }

 private:
  ScriptedClipboard& owner_;
};

class FakeSound : public Sound {
 public:
  explicit FakeSound(ScriptedSound& owner) : owner_(owner) {}
  bool play(const QString& path) override {
    owner_.played << path;
    return owner_.plays;
  }

 private:
  ScriptedSound& owner_;
};

}  // namespace

ScriptedDesktop::ScriptedDesktop() : previous_(installDesktop(std::make_unique<FakeDesktop>(*this))) {}
// The fake holds a reference to this object, so it must be out of use before the object goes.
// Objects of one kind that overlap must end in reverse order of creation, or a fake whose owner is
// gone would be installed again.
ScriptedDesktop::~ScriptedDesktop() { installDesktop(std::move(previous_)); }

// In text(text) the outer name is the member and the inner one the parameter.
ScriptedClipboard::ScriptedClipboard(const QString& text)
    : text(text), previous_(installClipboard(std::make_unique<FakeClipboard>(*this))) {}
ScriptedClipboard::~ScriptedClipboard() { installClipboard(std::move(previous_)); }

ScriptedSound::ScriptedSound() : previous_(installSound(std::make_unique<FakeSound>(*this))) {}
ScriptedSound::~ScriptedSound() { installSound(std::move(previous_)); }

}  // namespace rt::test

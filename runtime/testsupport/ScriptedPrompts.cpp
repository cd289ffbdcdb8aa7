/*
 * Stands in for the program's prompt service: each call is recorded, shown to the test's callback,
 * and answered from the front of a queue the test filled. The constructor installs a forwarder to
 * the script's state and keeps the service it replaced, which the destructor puts back. Scripts
 * that overlap must therefore end in reverse order. Questions and font prompts can be switched
 * over to the real windows instead.
 */
#include "runtime/testsupport/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/ui/QtPrompts.h"

namespace rt::test {

namespace {
// One scripted reply; kind decides which of the other fields are read.
struct Answer {
  enum Kind { Button, File, Font, Colour, Accept } kind;
  int button = 0;
  QString text;
  QFont font;
  QColor colour;
  bool accept = false;
};
}  // namespace

// Holds the script's state and is itself the service that answers. A prompt with no fitting answer
// still returns something, so the code under test runs on after the failure is noted.
struct ScriptedPrompts::Impl : Prompts {
  std::deque<Answer> answers;
  std::vector<Shown> shown;
  bool allowUnexpected = false;
  std::function<void(const Shown&)> look;
  bool systemFontPrompt = false;
  bool systemQuestions = false;

  // Gives the next answer if it is of the wanted kind. The prompt is recorded and the callback run
  // first, so the callback finds it in shown() and may still queue the answer it needs.
  bool take(Answer::Kind kind, const Shown& s, Answer* out) {
    shown.push_back(s);
    if (look) look(s);
    if (answers.empty() || answers.front().kind != kind) {
      if (!allowUnexpected)
        ADD_FAILURE() << "unexpected " << s.kind.toStdString() << " \"" << s.caption.toStdString() << "\": "
                      << s.text.toStdString();
      // An answer of another kind stays at the front: a message that meets a queued file answer
      // fails, and the file answer waits for the next file dialog.
      return false;
    }
    *out = answers.front();
    answers.pop_front();
    return true;
  }

  int message(const Message& m) override {
    if (systemQuestions) {
      // Recorded before the real window opens, so that whatever drives the window already finds
      // the prompt in shown().
      shown.push_back({QStringLiteral("message"), m.caption, m.text, m.buttons, m.defaultButton, m.icon, {}, m.details});
      if (look) look(shown.back());
      return QtPrompts().message(m);
    }
    Answer a;
    if (take(Answer::Button,
             {QStringLiteral("message"), m.caption, m.text, m.buttons, m.defaultButton, m.icon, {}, m.details}, &a))
      return a.button;
    // Without an answer, a message offering Yes and Cancel with Yes as default returns Cancel, or
    // Yes when unexpected prompts are allowed. One without Cancel returns its default either way.
    return allowUnexpected ? m.defaultButton : ((m.buttons & ButtonCancel) ? ButtonCancel : m.defaultButton);
  }
  int choose(const QString& caption, const QString& text, Icon icon, const QStringList& buttons, int defaultButton,
             bool closable) override {
    if (systemQuestions) {
      shown.push_back({QStringLiteral("choose"), caption, text, 0, defaultButton, icon, buttons});
      if (look) look(shown.back());
      return QtPrompts().choose(caption, text, icon, buttons, defaultButton, closable);
    }
    Answer a;
    if (take(Answer::Button, {QStringLiteral("choose"), caption, text, 0, defaultButton, icon, buttons}, &a))
      return a.button;
    // Buttons count from 1, so 0 means that none was chosen.
    return allowUnexpected ? defaultButton : 0;
  }
  // The record's text holds the file filter, as these dialogs have no message of their own.
  QString file(const QString& kind, const FileRequest& r) {
    Answer a;
    return take(Answer::File, {kind, r.caption, r.filter, 0, 0, Icon::None, {}}, &a) ? a.text : QString();
  }
  QString openFile(const FileRequest& r) override { return file(QStringLiteral("openFile"), r); }
  QString saveFile(const FileRequest& r) override { return file(QStringLiteral("saveFile"), r); }
  QString chooseDirectory(const QString& caption, const QString& directory) override {
    Answer a;
    return take(Answer::File, {QStringLiteral("directory"), caption, directory, 0, 0, Icon::None, {}}, &a) ? a.text
                                                                                                          : QString();
  }
  // answerAccept(false) cancels a font or colour dialog.
  Answer::Kind dialogAnswer(Answer::Kind kind) const {
    // Only a refusal at the front changes the kind asked for, so that take() matches it and uses
    // it up. An answerAccept(true) does not fit here, for it carries no font or colour to return.
    return !answers.empty() && answers.front().kind == Answer::Accept && !answers.front().accept ? Answer::Accept : kind;
  }
  bool chooseFont(QFont& font, QColor& colour, const QString& caption) override {
    // Returns before take(), so a font prompt shown by the system is not recorded, unlike the
    // system's questions.
    if (systemFontPrompt) return QtPrompts().chooseFont(font, colour, caption);
    Answer a;
    const Answer::Kind kind = dialogAnswer(Answer::Font);
    // take() has to come first: it removes the refusal from the queue before the kind turns it
    // into a cancel. The caller's font and colour stay as they were.
    if (!take(kind, {QStringLiteral("font"), caption, font.family(), 0, 0, Icon::None, {}}, &a) || kind == Answer::Accept)
      return false;
    font = a.font;
    colour = a.colour;
    return true;
  }
  bool chooseColour(QColor& colour) override {
    Answer a;
    const Answer::Kind kind = dialogAnswer(Answer::Colour);
    if (!take(kind, {QStringLiteral("colour"), {}, colour.name(), 0, 0, Icon::None, {}}, &a) || kind == Answer::Accept)
      return false;
    colour = a.colour;
    return true;
  }
  bool printerSetup(QPrinter&) override {
    Answer a;
    // A refusal and a missing answer both come back as false.
    return take(Answer::Accept, {QStringLiteral("printer"), {}, {}, 0, 0, Icon::None, {}}, &a) && a.accept;
  }
  [[noreturn]] void halt(const QString& text, int exitCode) override {
    shown.push_back({QStringLiteral("halt"), {}, text, 0, 0, Icon::None, {}});
    // Thrown so that the test gets control back with the text and exit code, while the process
    // lives on. Code after the halt does not run, just as if the program had ended.
    throw Halted{text, exitCode};
  }
};

namespace {
// The installed service is owned by the prompts registry; a forwarding shim keeps Impl owned here.
struct Forward : Prompts {
  Prompts* to;
  explicit Forward(Prompts* p) : to(p) {}
  int message(const Message& m) override { return to->message(m); }
  int choose(const QString& c, const QString& t, Icon i, const QStringList& b, int d, bool closable) override {
    return to->choose(c, t, i, b, d, closable);
  }
  QString openFile(const FileRequest& r) override { return to->openFile(r); }
  QString saveFile(const FileRequest& r) override { return to->saveFile(r); }
  QString chooseDirectory(const QString& c, const QString& d) override { return to->chooseDirectory(c, d); }
  bool chooseFont(QFont& f, QColor& c, const QString& caption) override { return to->chooseFont(f, c, caption); }
  bool chooseColour(QColor& c) override { return to->chooseColour(c); }
  bool printerSetup(QPrinter& p) override { return to->printerSetup(p); }
  [[noreturn]] void halt(const QString& t, int c) override {
    to->halt(t, c);
    // Reached only if the target's halt returns, which Impl's does not, since it throws.
    std::abort();
  }
};
}  // namespace

ScriptedPrompts::ScriptedPrompts() : impl_(new Impl) {
  previous_ = installPrompts(std::make_unique<Forward>(impl_));
}

ScriptedPrompts::~ScriptedPrompts() {
  // The forwarder holds a bare pointer to impl_, so it is taken out of service before impl_ is
  // deleted.
  installPrompts(std::move(previous_));
  delete impl_;
}

// Serves messages and choices alike, as both ask for the Button kind; the number is returned as
// given.
ScriptedPrompts& ScriptedPrompts::answer(int button) {
  impl_->answers.push_back({Answer::Button, button, {}, {}, {}, false});
  return *this;
}
ScriptedPrompts& ScriptedPrompts::answerFile(const QString& path) {
  impl_->answers.push_back({Answer::File, 0, path, {}, {}, false});
  return *this;
}
ScriptedPrompts& ScriptedPrompts::answerFont(const QFont& font, const QColor& colour) {
  impl_->answers.push_back({Answer::Font, 0, {}, font, colour, true});
  return *this;
}
ScriptedPrompts& ScriptedPrompts::answerColour(const QColor& colour) {
  impl_->answers.push_back({Answer::Colour, 0, {}, {}, colour, true});
  return *this;
}
ScriptedPrompts& ScriptedPrompts::answerAccept(bool accepted) {
  impl_->answers.push_back({Answer::Accept, 0, {}, {}, {}, accepted});
  return *this;
}

const std::vector<ScriptedPrompts::Shown>& ScriptedPrompts::shown() const { return impl_->shown; }

QStringList ScriptedPrompts::captions() const {
  QStringList out;
  for (const auto& s : impl_->shown) out << s.caption;
  return out;
}

// Tells only that the queue is empty; prompts that found no answer show up as test failures
// instead.
bool ScriptedPrompts::done() const { return impl_->answers.empty(); }
void ScriptedPrompts::allowUnexpected(bool allow) { impl_->allowUnexpected = allow; }
void ScriptedPrompts::useSystemFontPrompt(bool use) { impl_->systemFontPrompt = use; }
void ScriptedPrompts::useSystemQuestions(bool use) { impl_->systemQuestions = use; }

void ScriptedPrompts::whileShown(std::function<void(const Shown&)> look) { impl_->look = std::move(look); }

}  // namespace rt::test

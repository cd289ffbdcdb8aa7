#pragma once
// A Prompts service for tests: it answers from a script in order and records everything it was shown.
// A prompt the script did not expect fails the test (and answers as if cancelled).
//
//   rt::test::ScriptedPrompts script;        // installed for the lifetime of the object
//   script.answer(rt::ButtonYes).answerFile("/tmp/x.csv");
//   ... run the code ...
//   EXPECT_EQ(script.shown().at(0).caption, "Confirm Delete");
//   EXPECT_TRUE(script.done());
#include <QColor>
#include <QFont>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/ui/Prompts.h"

namespace rt::test {

class ScriptedPrompts {
 public:
  struct Shown {
    QString kind;  // "message", "choose", "openFile", "saveFile", "directory", "font", "colour", "printer", "halt"
    QString caption;
    QString text;
    int buttons = 0;
    int defaultButton = 0;
    Icon icon = Icon::None;
    QStringList choices;
    QString details;
  };

  ScriptedPrompts();
  ~ScriptedPrompts();
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  // A message answers with a Button value, a choose() with the 1-based number of its button.
  ScriptedPrompts& answer(int button);
  // File and directory dialogs; an empty text cancels.
  ScriptedPrompts& answerFile(const QString& path);
  // Font, colour and printer dialogs: accept (with the given font or colour) or cancel.
  ScriptedPrompts& answerFont(const QFont& font, const QColor& colour = Qt::black);
  ScriptedPrompts& answerColour(const QColor& colour);
  ScriptedPrompts& answerAccept(bool accepted);

  const std::vector<Shown>& shown() const;
  // Captions of every message shown so far, in order.
  QStringList captions() const;
  // True when every scripted answer was used.
  bool done() const;
  // Lets unexpected prompts pass quietly (answered with their default button); for tests that only
  // look at what was shown.
  void allowUnexpected(bool allow = true);
  // Runs as each prompt shows, before it is answered: what holds while the user reads it.
  void whileShown(std::function<void(const Shown&)> look);
  // Font prompts are the system's own dialog, which the test drives as the user does (onNextModal); they
  // take no scripted answer.
  void useSystemFontPrompt(bool use = true);
  // Messages and choices show the program's own question window, which the test answers as the user does
  // (onNextModal: its keys, its buttons, its close box); they are recorded and take no scripted answer.
  void useSystemQuestions(bool use = true);

  struct Impl;

 private:
  Impl* impl_;
  std::unique_ptr<Prompts> previous_;
};

}  // namespace rt::test

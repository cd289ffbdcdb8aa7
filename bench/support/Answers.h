#pragma once
// What a user answers while a benchmark runs a report: every message box with one button, and the modal
// windows named (the report wizard, the print preview) accepted as they open, as OK or Print accept them.
//
//   bench::Answers answers(rt::ButtonNo);                  // installed for the object's lifetime
//   answers.accept({"ReportWizard", "PrintPreview"});
#include <QStringList>
#include <memory>

#include "runtime/ui/Prompts.h"

namespace bench {

class Answers {
 public:
  explicit Answers(int button);
  ~Answers();
  Answers(const Answers&) = delete;
  Answers& operator=(const Answers&) = delete;

  // Modal windows with these object names are accepted once shown; any other stays for its own ending.
  void accept(const QStringList& windows);
  // Messages shown so far.
  int messages() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

}  // namespace bench

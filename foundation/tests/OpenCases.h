#pragma once
// A table opened with injected failures, as a case of a table: the file there or not, the failures, the
// user's answers, and what the user must have been shown and how the open must have ended.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/StandardWarning.h"
#include "foundation/tests/QtPrinting.h"
#include "runtime/store/Table.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace tvp::test {

struct Injection {
  rt::Table::Op op;
  int code;
  int times;
};

struct OpenCase {
  const char* name;
  bool fileExists;
  std::vector<Injection> inject;
  std::vector<int> answers;
  QStringList shown;  // captions of the messages, in order
  const char* halt;   // halt text, or null when the table ends up open
};

// Runs `open` on `t` in a directory of its own; a table left open is the empty one the case made or found.
inline void expectOpenAsTheCaseSays(rt::Table& t, const OpenCase& c, const std::function<void()>& open) {
  SCOPED_TRACE(c.name);
  rt::test::Sandbox box;
  if (c.fileExists) ASSERT_TRUE(t.create());
  for (const Injection& i : c.inject) {
    rt::StoreError e{i.code, rt::errorText(i.code), {}, {}, {}, {}};
    if (i.code == rt::err::FileSystem) e = rt::StoreError{i.code, rt::errorText(i.code), "28", "No space left on device", {}, {}};
    t.inject(i.op, e, i.times);
  }
  rt::test::ScriptedPrompts prompts;
  for (int a : c.answers) prompts.answer(a);
  bool halted = false;
  try {
    open();
  } catch (const rt::Halted& h) {
    halted = true;
    EXPECT_EQ(h.text, c.halt ? c.halt : "");
    EXPECT_EQ(h.exitCode, HaltExitCode) << "a halt must not report success";
  }
  EXPECT_EQ(halted, c.halt != nullptr);
  EXPECT_EQ(t.isOpen(), c.halt == nullptr);
  if (!halted) EXPECT_EQ(t.records(), 0);
  QStringList captions;
  for (const auto& s : prompts.shown())
    if (s.kind == "message") captions << s.caption;
  EXPECT_EQ(captions, c.shown);
  EXPECT_TRUE(prompts.done());
  t.close();
  t.clearInjections();
}

}  // namespace tvp::test

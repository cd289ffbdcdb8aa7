#pragma once
// What the label and font tests share: a sandbox with Labels in use (as the label list holds it), scripted
// prompts, this folder's procedures registered, and another station's connections to the same files.
// Fonts is left to the windows that use it.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "foundation/Tables.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace tvp::test {

struct LabelStation {
  rt::Table labels{"Labels", "LAB", "tvplabel", 2, LabelsRecord::layout()};
  rt::Table fonts{"Fonts", "FON", "tvpfont", 1, FontsRecord::layout()};

  LabelStation();
  void addFont(qint64 id, const QString& face, const QString& size = "10", const QString& colour = "0",
               const QString& style = "400");
  void addLabel(qint64 id, const QString& description, const QString& type);
  // The stored label with that number (cleared when there is none).
  LabelsRecord label(qint64 id);
  // Every label description, and every font face, in number order.
  QStringList descriptions();
  QStringList faces();
  void removeFont(qint64 id);
};

class LabelsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Reads a label or a font into this thread's buffer, as a list does before it calls a form.
  void loadLabel(qint64 id);
  void loadFont(qint64 id);

  rt::test::Sandbox sandbox;
  rt::test::ScriptedPrompts prompts;
  std::unique_ptr<LabelStation> other;
};

}  // namespace tvp::test

/*
 * Gives each label and font test two views of the same files: the program's own Labels and Fonts
 * tables, and a second station with table objects of its own. SetUp resets the shared buffers,
 * settings and request codes before it opens anything. A test then seeds rows through the station
 * and loads one into the program's buffer. TearDown closes both sides and checks that the scripted
 * prompts and modal actions were used up.
 */
#include "labels/tests/LabelsFixture.h"

#include "catalogue/Register.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "labels/Register.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/TableValues.h"
#include "runtime/ui/Procedure.h"

namespace tvp::test {

using rt::test::fieldValues;

LabelStation::LabelStation() {
  for (rt::Table* t : {&labels, &fonts})
    EXPECT_TRUE(t->open()) << t->label().toStdString() << ": " << rt::errorMessage().toStdString();
}

void LabelStation::addFont(qint64 id, const QString& face, const QString& size, const QString& colour,
                           const QString& style) {
  FontsRecord f(fonts);
  f.FontID = id;
  f.TypeFace = face;
  f.Size = size;
  f.Colour = colour;
  f.Style = style;
  EXPECT_TRUE(fonts.add(f)) << rt::errorMessage().toStdString();
}

void LabelStation::addLabel(qint64 id, const QString& description, const QString& type) {
  LabelsRecord l(labels);
  l.LabelID = id;
  l.LabelDescription = description;
  l.LabelType = type;
  l.CDTitle = description + " title";
  EXPECT_TRUE(labels.add(l)) << rt::errorMessage().toStdString();
}

LabelsRecord LabelStation::label(qint64 id) {
  LabelsRecord l(labels);
  l.LabelID = id;
  // A miss clears the number set above as well, so the caller gets a blank record and not one
  // carrying the requested id.
  if (!labels.get(l, LabelsRecord::KeyLabelID)) l.clear();
  return l;
}

QStringList LabelStation::descriptions() { return fieldValues(labels, LabelsRecord::KeyLabelID, "LabelDescription"); }
QStringList LabelStation::faces() { return fieldValues(fonts, FontsRecord::KeyFontID, "TypeFace"); }

void LabelStation::removeFont(qint64 id) {
  FontsRecord f(fonts);
  f.FontID = id;
  // ASSERT_TRUE returns from this function on a miss, so nothing is removed unless its record was
  // read first; the calling test carries on.
  ASSERT_TRUE(fonts.get(f, FontsRecord::KeyFontID));
  ASSERT_TRUE(fonts.remove(f));
}

void LabelsTest::SetUp() {
  RegisterTables();
  registerCatalogueProcedures();
  registerLabelsProcedures();
  // These globals outlive a test, so values left by the previous one are replaced here.
  Buffers() = RecordBuffers();
  AppSettings = Settings();
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  UseTable(Labels);
  // Made here, closed again: only the windows under test hold Fonts open.
  UseTable(Fonts);
  other = std::make_unique<LabelStation>();
  ReleaseTable(Fonts);
}

void LabelsTest::TearDown() {
  other.reset();
  ReleaseTable(Labels);
  EXPECT_TRUE(prompts.done()) << "scripted answers left unused";
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

void LabelsTest::loadLabel(qint64 id) {
  // The clear comes before the number is set, since it would wipe the key the get looks up.
  LAB().clear();
  LAB().LabelID = id;
  Labels.watch();
  ASSERT_TRUE(Labels.get(LAB(), LabelsRecord::KeyLabelID)) << rt::errorMessage().toStdString();
}

void LabelsTest::loadFont(qint64 id) {
  FON().clear();
  FON().FontID = id;
  Fonts.watch();
  ASSERT_TRUE(Fonts.get(FON(), FontsRecord::KeyFontID)) << rt::errorMessage().toStdString();
}

}  // namespace tvp::test

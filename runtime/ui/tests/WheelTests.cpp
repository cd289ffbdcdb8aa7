// The mouse wheel over drop-down lists and spin boxes: it turns only the one the user gave the keys to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"

namespace {

// A page taller than its window, that scrolls, shown from a little way down: an entry with the keys, then a
// drop-down list whose choice is written at once (counted), an editable one, a spin box and a date, with
// room above and below.
struct Page {
  Page() {
    window.resize(320, 240);
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("Area"));
    area->setGeometry(0, 0, 320, 240);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->addSpacing(300);
    entry = new QLineEdit(inside);
    entry->setObjectName(QStringLiteral("Entry"));
    list = new QComboBox(inside);
    list->setObjectName(QStringLiteral("List"));
    for (int i = 1; i <= 20; ++i) list->addItem(QStringLiteral("Face %1").arg(i));
    list->setCurrentIndex(5);
    QObject::connect(list, &QComboBox::activated, list, [this] { ++written; });
    editable = new QComboBox(inside);
    editable->setObjectName(QStringLiteral("Editable"));
    editable->setEditable(true);
    editable->addItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14")});
    editable->setCurrentIndex(2);
    spin = new QSpinBox(inside);
    spin->setObjectName(QStringLiteral("Spin"));
    spin->setRange(1, 99);
    spin->setValue(40);
    date = new QDateEdit(QDate(2001, 1, 4), inside);
    date->setObjectName(QStringLiteral("Date"));
    for (QWidget* w : std::initializer_list<QWidget*>{entry, list, editable, spin, date}) column->addWidget(w);
    column->addSpacing(900);
    area->setWidget(inside);
    scroll = area->verticalScrollBar();
    window.show();
    EXPECT_TRUE(rt::test::activate(&window));
    entry->setFocus(Qt::MouseFocusReason);
    scroll->setValue(kShownFrom);
  }
  static constexpr int kShownFrom = 250;
  std::string values() const {
    return QStringLiteral("%1/%2/%3/%4")
        .arg(list->currentText(), editable->currentText())
        .arg(spin->value())
        .arg(date->date().toString(Qt::ISODate))
        .toStdString();
  }
  QWidget window;
  QLineEdit* entry;
  QComboBox* list;
  QComboBox* editable;
  QSpinBox* spin;
  QDateEdit* date;
  QScrollBar* scroll;
  int written = 0;
};

}  // namespace

// The pointer resting on a list the user has not clicked into while the wheel turns, either way: the list
// keeps its value and the keys stay where they were; the page beneath scrolls instead, as it does over the
// entry. Once the user has given the list the keys (a click, Tab), the wheel turns it as usual.
TEST(Wheel, TurnsOnlyTheListThatHasTheKeysAndScrollsThePageOverTheOthers) {
  const struct {
    const char* name;
    std::function<void(Page&)> giveKeys;  // as the user gives the list the keys
  } lists[] = {
      {"List", [](Page& p) { rt::test::press(p.entry, Qt::Key_Tab); }},
      {"Editable", [](Page& p) { rt::test::clickOn(p.editable->lineEdit()); }},
      {"Spin", [](Page& p) { rt::test::clickOn(p.spin); }},
      {"Date", [](Page& p) { rt::test::clickOn(p.date); }},
  };
  for (const auto& l : lists)
    for (const int notches : {-2, 2}) {
      SCOPED_TRACE(std::string(l.name) + (notches < 0 ? ", two notches down" : ", two notches up"));
      Page p;
      auto* control = p.window.findChild<QWidget*>(QString::fromLatin1(l.name));
      const std::string values = p.values();
      const int scrolled = p.scroll->value();
      rt::test::wheel(control, notches);
      EXPECT_EQ(p.values(), values) << "the list the wheel passed over keeps its value";
      EXPECT_EQ(p.written, 0);
      EXPECT_EQ(QApplication::focusWidget(), p.entry) << "and the keys stay where they were";
      EXPECT_TRUE(notches < 0 ? p.scroll->value() > scrolled : p.scroll->value() < scrolled) << "the page scrolled";

      p.scroll->setValue(Page::kShownFrom);
      l.giveKeys(p);
      ASSERT_TRUE(control->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == control);
      const std::string given = p.values();
      const int still = p.scroll->value();
      rt::test::wheel(control, notches);
      EXPECT_NE(p.values(), given) << "the list with the keys turns";
      EXPECT_EQ(p.scroll->value(), still);
      if (control == p.list) EXPECT_EQ(p.written, 2) << "a choice a notch";
    }
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

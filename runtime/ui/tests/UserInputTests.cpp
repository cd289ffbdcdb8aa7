#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "runtime/testsupport/UserInput.h"

namespace {

// A window with a button "Press" that counts its clicks and an entry "Name" in front of it.
struct Form : QWidget {
  Form() {
    setObjectName(QStringLiteral("Form"));
    resize(300, 200);
    press = new QPushButton(QStringLiteral("Press"), this);
    press->setObjectName(QStringLiteral("Press"));
    press->setGeometry(10, 10, 80, 24);
    QObject::connect(press, &QPushButton::clicked, [this] { ++clicks; });
    name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("Name"));
    name->setGeometry(10, 50, 150, 24);
    QObject::connect(name, &QLineEdit::editingFinished, [this] { finished << name->text(); });
    after = new QLineEdit(this);
    after->setObjectName(QStringLiteral("After"));
    after->setGeometry(10, 80, 150, 24);
  }
  // The entry loses the focus as the window goes, after the members its slot writes to are gone.
  ~Form() override { name->disconnect(); }
  QPushButton* press;
  QLineEdit* name;
  QLineEdit* after;
  int clicks = 0;
  QStringList finished;
};

TEST(UserInput, TypingReplacesTheTextAndEndsAsTheUserEndsIt) {
  {
    Form form;
    form.name->setText(QStringLiteral("old text"));
    form.show();
    rt::test::type(&form, QStringLiteral("Name"), QStringLiteral("Blur"));
    EXPECT_EQ(form.name->text(), "Blur");
    EXPECT_EQ(form.finished, QStringList{"Blur"}) << "Tab leaves the entry";
    EXPECT_EQ(QApplication::focusWidget(), form.after);
    rt::test::type(&form, QStringLiteral("Name"), QString(), rt::test::Leave::Stay);
    EXPECT_TRUE(form.name->text().isEmpty());
    EXPECT_EQ(form.finished.size(), 1) << "the entry is not left";
  }
  {
    QDialog dialog;
    dialog.resize(200, 100);
    auto* entry = new QLineEdit(&dialog);
    entry->setObjectName(QStringLiteral("Find"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(10, 40, 60, 24);
    ok->setDefault(true);
    bool accepted = false;
    QObject::connect(ok, &QPushButton::clicked, [&] { accepted = true; });
    dialog.show();
    rt::test::type(&dialog, QStringLiteral("Find"), QStringLiteral("b"), rt::test::Leave::Enter);
    EXPECT_EQ(entry->text(), "b");
    EXPECT_TRUE(accepted) << "Return presses the default button";
  }
  {
    QWidget window;
    window.resize(200, 160);
    auto* notes = new QPlainTextEdit(&window);
    notes->setObjectName(QStringLiteral("Notes"));
    notes->setGeometry(0, 0, 200, 100);
    auto* next = new QLineEdit(&window);
    next->setGeometry(0, 110, 200, 24);
    window.show();
    rt::test::type(&window, QStringLiteral("Notes"), QStringLiteral("two\nlines"));
    EXPECT_EQ(notes->toPlainText(), "two\nlines");
    EXPECT_EQ(QApplication::focusWidget(), next) << "a text box is left as a user leaves it";
  }
}

TEST(UserInput, AnEntryAUserCannotTypeInFailsTheTest) {
  Form form;
  form.show();
  form.name->setReadOnly(true);
  EXPECT_NONFATAL_FAILURE(rt::test::type(&form, QStringLiteral("Name"), QStringLiteral("x")), "is read-only");
  form.name->setReadOnly(false);
  form.name->setEnabled(false);
  EXPECT_NONFATAL_FAILURE(rt::test::type(&form, QStringLiteral("Name"), QStringLiteral("x")), "is disabled");
  EXPECT_TRUE(form.name->text().isEmpty());
}

}  // namespace

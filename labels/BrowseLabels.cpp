/*
 * Describes the label list as data and leaves the running of it to the generic browse window. The
 * constructor builds a BrowseDefinition, wraps it in a PageLoadedBrowse and passes that to setUp;
 * the columns, the two sort orders, the buttons and the popup menu all come from that one
 * definition. Buttons, forms and other procedures are tied together by name strings, so a name
 * changed in one place has to change wherever it is repeated.
 */
#include "labels/BrowseLabels.h"

#include <QPushButton>

#include "catalogue/BrowseAlbums.h"
#include "foundation/Tables.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

namespace {

// The label wizard adds a label: when it did, the list shows the new one, else the one highlighted before.
void CallLabelWizard(PageLoadedBrowse& list) {
  // The request travels in a shared code and the outcome comes back in another, so the request is
  // set before the call and the response read straight after it, before another procedure can
  // overwrite either.
  rt::RequestCode() = rt::RequestInsert;
  rt::Procedures::call(QStringLiteral("LabelWizard"));
  if (rt::ResponseCode() == rt::ResponseCompleted) {
    list.locate();
    return;
  }
  list.RefreshWindow();
  list.forceRefresh();
  list.RefreshWindow();
}

}  // namespace

BrowseLabelsWindow::BrowseLabelsWindow(QWidget* parent) : BrowseWindow(QStringLiteral("BrowseLabels"), parent) {
  // definition() runs before the PageLoadedBrowse it describes exists, so it may build callbacks
  // that reach the list but must not use the list itself.
  setUp(new PageLoadedBrowse(definition(), request(), positionIniName(), this));
  const std::pair<const char*, const char*> tips[] = {{"Insert", "Add a blank label"},
                                                      {"Copy", "Copy label"},
                                                      {"Change", "Modify the highlighted label"},
                                                      {"Delete", "Delete the highlighted label"},
                                                      {"Print", "Print the highlighted label"}};
  // Buttons are found by object name, and a name that matches no button is passed over.
  for (const auto& [name, tip] : tips)
    if (auto* button = findChild<QPushButton*>(QString::fromLatin1(name))) button->setToolTip(QString::fromLatin1(tip));
}

BrowseDefinition BrowseLabelsWindow::definition() {
  // Looks the list up at each call instead of holding a reference, because there is no list yet
  // when the definition is built. It captures the window, so the callbacks made from it are good
  // only while the window lives.
  const ListAccess list = [this]() -> PageLoadedBrowse& { return BrowseWindow::list(); };
  BrowseDefinition d;
  d.procedure = QStringLiteral("BrowseLabels");
  d.title = QStringLiteral("Browse Labels");
  d.helpTopic = QStringLiteral("BrowseLabels");
  d.listTip = QStringLiteral("Browsing Records");
  d.main = &Labels;
  d.format = QStringLiteral(
      "80L(2)|M~Label Description~@s30@44L(2)|M~Label Type~@s9@120L(2)|M~Cassette Title~@s255@"
      "120L(2)|M~CD Title~@s60@");
  // The first four fields fill the four columns of the format, in the same order. LAB:LabelID
  // comes last and has no column, so the field of a new column belongs before it.
  d.fields = {{QStringLiteral("LAB:LabelDescription"), {}},
              {QStringLiteral("LAB:LabelType"), {}},
              {QStringLiteral("LAB:CassetteTitle"), {}},
              {QStringLiteral("LAB:CDTitle"), {}},
              {QStringLiteral("LAB:LabelID"), {}}};
  BrowseSort byDescription;
  byDescription.tab = QStringLiteral("By Description");
  byDescription.key = QStringLiteral("LAB:KeyLabelDescription");
  byDescription.locator = LocatorKind::Step;
  byDescription.locatorField = QStringLiteral("LAB:LabelDescription");
  byDescription.thumbField = QStringLiteral("LAB:LabelDescription");
  // As long as the description's column picture, @s30; the type sort below likewise uses 9 for
  // @s9.
  byDescription.thumbKeyLength = 30;
  byDescription.thumbFlags = ThumbLetters | ThumbPunctuation | ThumbDigits;
  BrowseSort byType;
  byType.tab = QStringLiteral("By Type");
  byType.key = QStringLiteral("LAB:KeyLabelType");
  byType.locator = LocatorKind::Step;
  byType.locatorField = QStringLiteral("LAB:LabelType");
  byType.thumbField = QStringLiteral("LAB:LabelType");
  byType.thumbKeyLength = 9;
  byType.thumbFlags = ThumbLetters;
  // The position here matters: tabs count from 1, so the test for tab 1 below means byDescription.
  // With the two sorts swapped, the description order would land on the type tab.
  d.sorts = {byDescription, byType};
  // The description's key leaves out the labels without one, which the list shows all the same: by
  // description it reads in the key's order (letter case ignored) through an order of its own.
  d.order = [list] { return list().tab() == 1 ? QStringLiteral("UPPER(LAB:LabelDescription)") : QString(); };
  d.orderField = [] { return QStringLiteral("LAB:LabelDescription"); };
  d.savedFormatName = QStringLiteral("Browse:1");
  d.form = QStringLiteral("UpdateLabels");
  d.insertCaption = QStringLiteral("&Add");

  BrowseButton wizard{QStringLiteral("Wizard"), QStringLiteral("Wi&zard"), [list] { CallLabelWizard(list()); },
                      whenRegistered(QStringLiteral("LabelWizard"))};
  BrowseButton print{QStringLiteral("Print"), QStringLiteral("&Print"),
                     [] { rt::Procedures::call(QStringLiteral("PrintLabel")); },
                     whenRegistered(QStringLiteral("PrintLabel"))};
  d.buttons = {wizard, CopyAlbumButton(list), print};
  // Names the standard buttons together with the three added above.
  d.buttonOrder = {QStringLiteral("Wizard"), QStringLiteral("Insert"), QStringLiteral("Copy"), QStringLiteral("Change"),
                   QStringLiteral("Delete"), QStringLiteral("Print"),  QStringLiteral("Close")};
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Copy"),   QStringLiteral("-"),      QStringLiteral("Wizard"), QStringLiteral("Print")};
  d.designSize = QSize(360, 170);
  return d;
}

}  // namespace tvp

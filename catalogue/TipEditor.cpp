#include "catalogue/TipEditor.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "foundation/RecordFormWindow.h"
#include "foundation/Settings.h"
#include "foundation/UpdateTVPTips.h"
#include "runtime/ui/Keys.h"

namespace tvp {

namespace {

// A new tip starts blank whatever the buffer held: a leftover text would collide with its own tip on the
// unique tip key and the number could never be taken.
class TipForm : public RecordForm {
 public:
  using RecordForm::RecordForm;

 protected:
  void prepareInsert() override { record().clear(); }
};

FormDefinition TipEditorDefinition() {
  FormDefinition d;
  d.procedure = QStringLiteral("UpdateTVPTips");
  d.table = &TVPTips;
  d.identifierKey = QStringLiteral("TIP:KeyID");
  d.uniqueKeys = {{QStringLiteral("TIP:KeyTip"), QStringLiteral("Tips")}, {QStringLiteral("TIP:KeyID"), QStringLiteral("ID")}};
  d.recallKey = rt::key::CtrlApostrophe;
  d.controls = {{QStringLiteral("TIP:Tip"), QStringLiteral("TIP:Tip"), QStringLiteral("@s1024"), {}}};
  return d;
}

int EditTip() {
  RecordFormWindow w(QStringLiteral("UpdateTVPTips"),
                     [](int request) { return std::make_unique<TipForm>(TipEditorDefinition(), request); });
  w.setKeepsNoPosition();
  SettingBindings bindings;
  const TipWindowControls c = LayOutTipWindow(w, bindings);
  c.text->setReadOnly(false);
  w.bind(c.text);
  c.back->hide();
  c.next->hide();
  c.ok->show();
  w.setOkButton(c.ok);
  QObject::connect(c.close, &QPushButton::clicked, &w, [&w] {
    TipOfTheDay::store();
    w.form().cancel();
  });
  return w.runForm();
}

}  // namespace

void UpdateTVPTips(rt::Invocation how) {
  if (!AppSettings.DbgMode && rt::RequestCode() == rt::RequestChange)
    ShowTipOfTheDay(how);
  else
    EditTip();
}

}  // namespace tvp

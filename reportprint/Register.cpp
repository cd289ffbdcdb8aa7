/*
 * Makes the procedures startable by name and records which fields each layout report uses. Both
 * loops run over LayoutMembers(), so a new member is picked up without a change here.
 */
#include "reportprint/Register.h"

#include "designer/Bandlay.h"
#include "foundation/CatalogueNames.h"
#include "reportprint/About.h"
#include "reportprint/LayoutReport.h"
#include "reportprint/SelectDesign.h"
#include "reportprint/SelectPlaylistMaster.h"
#include "runtime/store/NameUses.h"
#include "runtime/ui/Procedure.h"

namespace rp {

void registerReportPrintProcedures() {
  rt::Procedures::add(QStringLiteral("About"), [](rt::Invocation how) { About(how); });
  rt::Procedures::add(QStringLiteral("SelectDesign"), [](rt::Invocation) { SelectDesign(); });
  rt::Procedures::add(QStringLiteral("SelectPlaylistMaster"), [](rt::Invocation) { SelectPlaylistMaster(); });
  // The lambdas keep a reference to the member, so the list must stay in place for as long as they
  // can be called.
  for (const LayoutMember& m : LayoutMembers())
    rt::Procedures::add(m.procedure, [&m](rt::Invocation) { RunLayoutReport(m); });
  rt::Procedures::add(QStringLiteral("THEREPORTDESIGNER"), [](rt::Invocation) { bandlay::THEREPORTDESIGNER(); });

  for (const LayoutMember& m : LayoutMembers())
    rt::NameUses::add(m.procedure, [&m] {
      // Collected only when asked for: the query's fields, plus the group field if there is one.
      rt::NameUseList names = tvp::QueryFieldNames(m.fieldList);
      if (!m.groupField.isEmpty()) names.push_back({rt::NameUse::Kind::Field, m.groupField});
      return names;
    });
}

}  // namespace rp

/*
 * Replaces the report-type tables with the rows of a delivered update file, and can also write
 * such a file from a text description. UpdateNewReports runs the whole course: it deals with a
 * backup left by an earlier run, makes a new backup, lets ApplyReportTypeUpdate replace table
 * after table, and removes both files on success. A backup file that still exists therefore marks
 * an update that did not finish. Each table is replaced in its own transaction, so undoing a
 * partly failed update needs the backup, which is restored in a single transaction.
 */
#include "designer/ReportTypes.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "runtime/store/Connection.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Table.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {

const char* const UpdateFile = "RPTNEW1.TPS";
const char* const BackupFile = "RPTDES1.TPB";

QString dataPath(const char* name) { return CaseBlindFile(rt::Paths::dataFile(QString::fromLatin1(name))); }

// Reads the store's current error, so it has to be called before another store operation can
// change that error.
QString errorLine() { return QString::number(rt::errorCode()) + QStringLiteral(", ") + rt::errorMessage(); }

// ------------------------------------------------------------------------------------------ description

struct Description {
  std::vector<R_TypesRecord> types;
  std::vector<BonTypesRecord> details;
  std::vector<AllFieldsRecord> fields;
  std::vector<FonTypesRecord> offers;
};

// Reads one record per line, chosen by the first word: type, detail, field or offer. Words are
// split at white space and only the last name on a line may contain blanks, which are joined again
// as single ones. The first bad line ends the reading with its number, counted from 1; records
// read before it stay in d, so the caller must not use d after a failure.
bool parse(const QString& text, Description& d, QString* error) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  auto fail = [&](int line, const QString& why) {
    if (error) *error = QStringLiteral("line %1: %2").arg(line).arg(why);
    return false;
  };
  for (int n = 0; n < lines.size(); ++n) {
    // Everything from the first # on is a remark, so no name or picture can contain that
    // character.
    const QString line = lines[n].section(QLatin1Char('#'), 0, 0).trimmed();
    if (line.isEmpty()) continue;
    const QStringList w = line.split(QRegularExpression(QStringLiteral("\\s+")));
    const QString& what = w[0];
    // A missing word and one that is not a number both clear ok, so one test after reading covers
    // both.
    auto number = [&](int i, bool& ok) { return i < w.size() ? w[i].toInt(&ok) : (ok = false, 0); };
    auto rest = [&](int from) { return w.mid(from).join(QLatin1Char(' ')); };
    bool ok = true, ok2 = true;
    if (what == QLatin1String("type") && w.size() >= 3) {
      R_TypesRecord t;
      t.TypeNumber = number(1, ok);
      t.TypeName = rest(2);
      if (!ok) return fail(n + 1, QStringLiteral("type number"));
      d.types.push_back(t);
    } else if (what == QLatin1String("detail") && w.size() >= 4) {
      BonTypesRecord b;
      b.TypeNumber = number(1, ok);
      b.DetailNumber = quint8(number(2, ok2));
      b.DetailName = rest(3);
      if (!ok || !ok2) return fail(n + 1, QStringLiteral("detail numbers"));
      d.details.push_back(b);
    } else if (what == QLatin1String("field") && w.size() >= 9) {
      AllFieldsRecord f;
      bool k = true, b = true, r = true;
      f.FieldNumber = number(1, ok);
      f.FieldName = w[2];
      f.FieldType = quint8(number(3, k));
      f.Band = quint8(number(4, b));
      f.Justification = w[5];
      f.Resizable = quint8(number(6, r));
      f.Picture = w[7];
      f.UserFieldName = rest(8);
      if (!ok || !k || !b || !r) return fail(n + 1, QStringLiteral("field numbers"));
      d.fields.push_back(f);
    } else if (what == QLatin1String("offer") && w.size() >= 3) {
      const qint32 type = number(1, ok);
      if (!ok) return fail(n + 1, QStringLiteral("type number"));
      // Each further word is a field number or a range: "offer 3 1-4 9" gives type 3 the fields 1,
      // 2, 3, 4 and 9. A single number serves as both ends; a range that runs backwards or has
      // more than two parts is refused.
      for (int i = 2; i < w.size(); ++i) {
        const QStringList range = w[i].split(QLatin1Char('-'));
        const int first = range[0].toInt(&ok), last = range.value(1, range[0]).toInt(&ok2);
        if (!ok || !ok2 || range.size() > 2 || last < first) return fail(n + 1, QStringLiteral("field range ") + w[i]);
        for (int f = first; f <= last; ++f) {
          FonTypesRecord o;
          o.TypeNumber = type;
          o.FieldNumber = f;
          d.offers.push_back(o);
        }
      }
    } else {
      return fail(n + 1, QStringLiteral("not understood: ") + line);
    }
  }
  // Counted after all lines are read, so detail lines may stand before the type they belong to.
  for (R_TypesRecord& t : d.types)
    for (const BonTypesRecord& b : d.details)
      if (b.TypeNumber == t.TypeNumber) ++t.NumberOfDetails;
  return true;
}

// Stops at the first row that cannot be added; the caller then skips its commit, which covers the
// rows added before.
template <class R>
bool addAll(rt::Table& table, std::vector<R>& records) {
  for (R& r : records) {
    R into(table);
    into.assign(r);
    if (!table.add(into)) return false;
  }
  return true;
}

// ----------------------------------------------------------------------------------------- row copying

// Opens a table for the update, creating it when missing; `mine` tells whether this call opened it
// (a table already open for someone else stays open afterwards).
bool openForUpdate(rt::Table& t, bool& mine) {
  ResolveFileCase(t);
  mine = t.open(rt::SharedAccess);
  // A table that is already open counts as success with mine left false. Only a missing table is
  // created; any other error is passed on to the caller.
  if (mine || rt::errorCode() == rt::err::AlreadyOpen) return true;
  if (rt::errorCode() != rt::err::NotFound || !t.create()) return false;
  mine = t.open(rt::SharedAccess);
  return mine;
}

// Replaces every row of `target` by the rows of `source` (both open, inside a transaction over target).
bool replaceRows(rt::Table& target, rt::Table& source, const std::function<void()>& step) {
  // Rows are removed one by one and the source rows added afterwards, with step called once for
  // each of both: 30 old and 50 new rows make 80 calls. A failure can come when the old rows are
  // already gone, which is why the caller's transaction is needed.
  std::unique_ptr<rt::Record> r = target.layout().make(target);
  {
    rt::Cursor c(target, 0);
    c.setStart();
    while (c.next(*r)) {
      if (!target.remove(*r)) return false;
      step();
    }
    // next() also returns false on a read error; only NoRecord says that the end was really
    // reached.
    if (rt::errorCode() != rt::err::NoRecord) return false;
  }
  std::unique_ptr<rt::Record> from = source.layout().make(source);
  rt::Cursor c(source, 0);
  c.setStart();
  while (c.next(*from)) {
    // The same record serves for every row, so it is cleared first to keep values of the previous
    // row out of the next.
    r->clear();
    r->assign(*from);
    if (!target.add(*r)) return false;
    step();
  }
  return rt::errorCode() == rt::err::NoRecord;
}

// Points to tables owned elsewhere; title is the key of the text shown while the target is being
// replaced.
struct Pair {
  rt::Table* target;
  rt::Table* source;
  const char* title;
};

// The report-type file's tables as a backup file holds them.
struct BackupTables {
  explicit BackupTables(const QString& file)
      : types(QStringLiteral("R_Types"), QStringLiteral("R_T"), file + QStringLiteral("\\!LTypes"), 1, R_TypesRecord::layout()),
        fonTypes(QStringLiteral("FonTypes"), QStringLiteral("R_O"), file + QStringLiteral("\\!FonTypes"), 1, FonTypesRecord::layout()),
        bonTypes(QStringLiteral("BonTypes"), QStringLiteral("R_B"), file + QStringLiteral("\\!BonTypes"), 1, BonTypesRecord::layout()),
        fields(QStringLiteral("AllFields"), QStringLiteral("R_F"), file + QStringLiteral("\\!AllFields"), 1, AllFieldsRecord::layout()),
        paper(QStringLiteral("R_Pformats"), QStringLiteral("R_P"), file + QStringLiteral("\\!PaperFor"), 1, R_PformatsRecord::layout()) {}
  rt::Table types, fonTypes, bonTypes, fields, paper;
  // The pairs point at members of this object, so they are valid only as long as it lives.
  std::vector<Pair> pairs() {
    return {{&R_Types, &types, ""}, {&FonTypes, &fonTypes, ""}, {&BonTypes, &bonTypes, ""}, {&AllFields, &fields, ""},
            {&R_Pformats, &paper, ""}};
  }
};

// Opens both sides of the pairs; closes on destruction what it opened.
class OpenPairs {
 public:
  bool open(rt::Table& t) {
    bool mine = false;
    if (!openForUpdate(t, mine)) return false;
    // Only tables opened by this object are remembered, so one that was already open stays open
    // for its user.
    if (mine) opened_.push_back(&t);
    return true;
  }
  ~OpenPairs() {
    for (rt::Table* t : opened_) t->close();
  }

 private:
  std::vector<rt::Table*> opened_;
};

// An update table opened for reading as the file holds it; closed again on destruction when this opened it.
class OpenSource {
 public:
  // Unlike openForUpdate this never creates a table: a missing one leaves ok() false.
  explicit OpenSource(rt::Table& t) : table_(t) {
    ResolveFileCase(t);
    mine_ = t.open(rt::ReadOnlyShared);
    ok_ = mine_ || rt::errorCode() == rt::err::AlreadyOpen;
  }
  ~OpenSource() {
    if (mine_) table_.close();
  }
  bool ok() const { return ok_; }

 private:
  rt::Table& table_;
  bool mine_ = false, ok_ = false;
};

// Copies a whole backup over the report-type file's five tables in one transaction.
bool restoreBackup(const QString& backup) {
  BackupTables b(backup);
  OpenPairs open;
  std::vector<rt::Table*> targets;
  for (const Pair& p : b.pairs()) {
    p.source->setFileName(backup + QStringLiteral("\\!") + p.source->sqlTable());
    if (!p.source->open(rt::ReadOnlyShared) && rt::errorCode() != rt::err::AlreadyOpen) return false;
    if (!open.open(*p.target)) {
      p.source->close();
      return false;
    }
    // All five targets are opened before the transaction begins, since it has to cover every one
    // of them.
    targets.push_back(p.target);
  }
  bool ok = false;
  {
    rt::WriteTransaction write(targets);
    ok = write.begun();
    for (const Pair& p : b.pairs()) ok = ok && replaceRows(*p.target, *p.source, [] {});
    ok = ok && write.commit();
  }
  for (const Pair& p : b.pairs()) p.source->close();
  return ok;
}

// A consistent copy of the report-type file, taken through the database itself so that a station
// writing meanwhile cannot leave a torn copy. The file and its tables are created first when missing.
bool makeBackup(const QString& backup) {
  for (rt::Table* t : {&R_Types, &FonTypes, &BonTypes, &AllFields, &R_Pformats}) {
    ResolveFileCase(*t);
    if (!t->create()) return false;
  }
  // VACUUM INTO refuses a target file that already has content, so an older backup has to go
  // first.
  if (QFile::exists(backup) && !QFile::remove(backup)) return rt::fail(rt::err::AccessDenied, backup);
  // One connection is enough because the five tables share one physical file.
  auto c = rt::Connection::open(R_Types.physicalName(), rt::Connection::Mode::ReadOnly);
  if (!c) return false;
  rt::Statement st(*c, QStringLiteral("VACUUM INTO ?"));
  if (!st.ok()) return false;
  st.bind(1, backup);
  st.step();
  if (st.done()) return true;
  // The error is kept across the removal so that the message shows why the copy failed. The
  // partial file must go, or the next run would take it for the backup of an unfinished update.
  const rt::StoreError e = rt::lastError();
  QFile::remove(backup);
  rt::setError(e);
  return false;
}

// Yes is the default button, but any answer other than Yes counts as no.
bool askRestore(const QString& questionKey) {
  return rt::messageBox(DesignerText(QStringLiteral("MsgCapImportError")), DesignerText(questionKey), rt::Icon::Question,
                        rt::ButtonYes | rt::ButtonNo, rt::ButtonYes) == rt::ButtonYes;
}

void showRestoreFailed() {
  rt::messageBox(DesignerText(QStringLiteral("MsgCapImportError")),
                 rt::clip(DesignerText(QStringLiteral("MsgRestoreFailed"))) + QLatin1Char(' ') + errorLine(), rt::Icon::Hand);
}

bool restoreChecked(const QString& backup) {
  if (restoreBackup(backup)) return true;
  showRestoreFailed();
  return false;
}

// The window that shows which table is being replaced and how far it got.
class UpdateWindow {
 public:
  UpdateWindow() {
    // Widgets need a QApplication; without one window_ stays null and show() does nothing, so the
    // update can also run without a display.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    window_ = std::make_unique<QWidget>(nullptr, Qt::Dialog);
    window_->setObjectName(QStringLiteral("UpdateNewReports"));
    window_->setWindowTitle(rt::clip(DesignerText(QStringLiteral("CaptionUpdatingDatabase"))));
    auto* layout = new QVBoxLayout(window_.get());
    step_ = new QLabel(window_.get());
    step_->setObjectName(QStringLiteral("Step"));
    percent_ = new QLabel(window_.get());
    percent_->setObjectName(QStringLiteral("Percent"));
    layout->addWidget(step_);
    layout->addWidget(percent_);
    window_->resize(360, 90);
    window_->show();
  }
  void show(const QString& step, int percent) {
    if (!window_) return;
    step_->setText(step.left(50));
    percent_->setText(QString::number(percent) + QLatin1Char('%'));
    // Lets the labels repaint during the long loop while holding back keys and clicks, so the user
    // cannot start another command in the middle of the update.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  std::unique_ptr<QWidget> window_;
  QLabel* step_ = nullptr;
  QLabel* percent_ = nullptr;
};

}  // namespace

bool WriteReportTypesFile(const QString& description, const QString& path, QString* error) {
  Description d;
  // Parsed before the old file is removed, so a faulty description leaves that file as it was.
  if (!parse(description, d, error)) return false;
  rt::removeDataFile(path);
  rt::Table types(QStringLiteral("I_T"), QStringLiteral("I_T"), path + QStringLiteral("\\!LTypes"), 1, R_TypesRecord::layout());
  rt::Table offers(QStringLiteral("I_O"), QStringLiteral("I_O"), path + QStringLiteral("\\!FonTypes"), 1, FonTypesRecord::layout());
  rt::Table details(QStringLiteral("I_B"), QStringLiteral("I_B"), path + QStringLiteral("\\!BonTypes"), 1, BonTypesRecord::layout());
  rt::Table fields(QStringLiteral("I_F"), QStringLiteral("I_F"), path + QStringLiteral("\\!AllFields"), 1, AllFieldsRecord::layout());
  std::vector<rt::Table*> all{&types, &offers, &details, &fields};
  bool ok = true;
  for (rt::Table* t : all) ok = ok && t->create() && t->open(rt::SharedAccess);
  if (ok) {
    rt::WriteTransaction write(all);
    // The chain stops at the first failure, so the commit is reached only when all four tables
    // were filled.
    ok = write.begun() && addAll(types, d.types) && addAll(offers, d.offers) && addAll(details, d.details) &&
         addAll(fields, d.fields) && write.commit();
  }
  // The error text is built before the tables are closed and the incomplete file is removed, as
  // those calls could replace the error.
  if (!ok && error) *error = path + QStringLiteral(": ") + errorLine();
  for (rt::Table* t : all) t->close();
  if (!ok) rt::removeDataFile(path);
  return ok;
}

// Returns true only if every table was replaced. A table that fails does not stop the ones after
// it, so on false some tables can hold new rows and others old ones. The paper formats are not
// part of the update.
bool ApplyReportTypeUpdate(const std::function<void(const QString&, int)>& progress) {
  const Pair pairs[] = {{&R_Types, &I_T, "TypesFileName"},
                        {&FonTypes, &I_O, "FonTFileName"},
                        {&BonTypes, &I_B, "BonTypesFileName"},
                        {&AllFields, &I_F, "FieldsFileName"}};
  // The update file is always the one in the data directory, whatever an earlier run resolved it to.
  for (const Pair& p : pairs) p.source->setFileName(QStringLiteral("RptNew1\\!") + p.source->sqlTable());
  // Every table of the update is read as it was delivered, never made: one that is missing, unreadable or
  // of another structure fails the update before any table is replaced.
  std::vector<std::unique_ptr<OpenSource>> sources;
  for (const Pair& p : pairs) {
    // Held by pointer because the destructor closes the table: a vector that copied its elements
    // while growing would close tables still in use.
    sources.push_back(std::make_unique<OpenSource>(*p.source));
    if (!sources.back()->ok()) return false;
  }
  bool failed = false;
  for (const Pair& p : pairs) {
    const QString title = rt::clip(DesignerText(QString::fromLatin1(p.title)));
    progress(title, 0);
    // Declared before the transaction and so destroyed after it: the transaction ends while the
    // table is still open.
    OpenPairs open;
    if (!open.open(*p.target)) {
      failed = true;
      continue;
    }
    // Old and new rows are counted together because replaceRows steps for both. With 30 old and 50
    // new rows the 20th step shows 25 percent; the minimum of 1 avoids a division by zero when
    // both tables are empty.
    const qint64 total = std::max<qint64>(1, p.source->records() + p.target->records());
    qint64 done = 0;
    const auto step = [&] { progress(title, int(++done * 100 / total)); };
    rt::WriteTransaction write({p.target});
    if (!write.begun() || !replaceRows(*p.target, *p.source, step) || !write.commit()) failed = true;
  }
  return !failed;
}

// Returns 1 when the update was applied or no update file is there, and 2 when a leftover backup
// was not restored, no backup could be made or the update failed, even if the old state was then
// restored.
int UpdateNewReports() {
  const QString backup = dataPath(BackupFile);
  if (QFileInfo(backup).isFile()) {
    // Declining keeps the backup, so the same question comes again on the next run.
    if (!askRestore(QStringLiteral("MsgLastImportFailed"))) return 2;
    if (!restoreChecked(backup)) return 2;
  }
  const QString update = dataPath(UpdateFile);
  if (!QFile::exists(update)) return 1;

  UpdateWindow window;
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);
  // No table is replaced before a complete backup exists.
  if (!makeBackup(backup)) {
    QGuiApplication::restoreOverrideCursor();
    rt::messageBox(DesignerText(QStringLiteral("MsgCapImportError")),
                   QStringLiteral("The report types were not updated: no backup could be made of them.  Error reported: ") + errorLine(),
                   rt::Icon::Hand);
    return 2;
  }
  const bool ok = ApplyReportTypeUpdate([&](const QString& step, int percent) { window.show(step, percent); });
  // The normal cursor returns before the question below can appear.
  QGuiApplication::restoreOverrideCursor();
  if (!ok) {
    // Both files stay whatever the answer, so the next run finds the backup and asks again.
    if (askRestore(QStringLiteral("MsgThisImportFailed"))) restoreChecked(backup);
    return 2;
  }
  // Reached only after every table was committed; until then the backup is the only way back.
  rt::removeDataFile(update);
  rt::removeDataFile(backup);
  return 1;
}

}  // namespace bandlay

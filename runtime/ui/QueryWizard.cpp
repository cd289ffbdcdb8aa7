/*
 * Keeps the data behind the query wizard: its texts, the fields a user may query, the query being
 * edited and the table of saved queries. A field list text is parsed into a QueryFieldsQueue;
 * conditions gather in a QueryDraft, which turns itself into a filter text for the expression
 * parser and into JSON for storage. SavedQueries writes both forms to one record but rebuilds a
 * draft from the JSON alone. The program's texts, the saved-query file name and the table object
 * are static state shared by all callers, so a display text or file name set by the program
 * affects whatever runs after it.
 */
#include "runtime/ui/QueryWizard.h"

#include <QHash>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "runtime/expr/Parser.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Record.h"
#include "runtime/store/Table.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/QueryWizardTexts.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

// The record and its layout are both generated from this one list, so they cannot disagree about
// fields or sizes. Filter has the same 1024 as kQueryFilterSize; change the two together. The key
// runs QueryId first and Description second, and SavedQueries::list depends on that order to read
// one id's queries as a single run.
#define RT_SAVEDQUERY(F, M, K)                \
  F(QueryId, STRING, 20)                      \
  F(Description, STRING, 60)                  \
  F(Filter, STRING, 1024)                     \
  M(Elements, 16000)                          \
  K(KeyQuery, Primary | NoEmpty, QueryId, Description)

namespace rt {

// The record comes before savedQueryTable() because that function needs its layout(); the macro
// that binds record to table has to follow both.
RT_RECORD(SavedQueryRecord, RT_SAVEDQUERY)
RT_LAYOUT(SavedQueryRecord, RT_SAVEDQUERY)

namespace {

// The one Table object all saved-query operations share. It is built on the first call, and its
// file name is set again by each SavedQueryFile that has a name to open.
Table& savedQueryTable() {
  static Table t(QStringLiteral("SavedQueries"), QStringLiteral("QRY"), QStringLiteral("TPVQUERY"), 1,
                 SavedQueryRecord::layout());
  return t;
}

}  // namespace

RT_RECORD_TABLE(SavedQueryRecord, savedQueryTable())

// ------------------------------------------------------------------------------------------ texts

namespace {

// The wizard's own texts, shown where the program set none.
const QHash<int, QString>& defaultTexts() {
  // Numbers 1 to 12 are the operator captions. describeQueryElement looks them up with the
  // operator's integer value, so they must stay in step with QueryOperator.
  static const QHash<int, QString> texts = {
      {1, QStringLiteral("Is Equal To")},
      {2, QStringLiteral("Is NOT Equal To")},
      {3, QStringLiteral("Is Greater Than")},
      {4, QStringLiteral("Is Less Than")},
      {5, QStringLiteral("Is Greater Than or Equal To")},
      {6, QStringLiteral("Is Less Than or Equal To")},
      {7, QStringLiteral("Begins With")},
      {8, QStringLiteral("Contains")},
      {9, QStringLiteral("Does NOT Begin With")},
      {10, QStringLiteral("Does NOT Contain")},
      {11, QStringLiteral("Is Checked")},
      {12, QStringLiteral("Is NOT Checked")},
      {33, QStringLiteral("Invalid Query")},
      {34, QStringLiteral("The query you have designed is invalid.|Please review your query and correct the problem.")},
      {35, QStringLiteral("Overwrite Query")},
      {36, QStringLiteral("Do you want to overwrite the query you are editing?")},
      {37, QStringLiteral("Query No Longer Valid")},
      {38, QStringLiteral("This query is no longer valid because fields|and/or expressions were renamed or deleted "
                          "from|the database after you created the query.| |You should go through the query and "
                          "make the|necessary corrections to fix this query.")},
      {41, QStringLiteral("Save Query")},
      {42, QStringLiteral("Would you like to save this query?")},
      {101, QStringLiteral("Add a New AND Query Element")},
      {102, QStringLiteral("New AND Condition")},
      {103, QStringLiteral("&AND")},
      {104, QStringLiteral("Go Back to the Previous Page")},
      {106, QStringLiteral("< &Back")},
      {107, QStringLiteral("Cancel Changes and Exit Wizard")},
      {109, QStringLiteral("Cancel")},
      {110, QStringLiteral("Change Query Element")},
      {111, QStringLiteral("Change Element")},
      {112, QStringLiteral("&Change")},
      {113, QStringLiteral("Delete Query Element")},
      {115, QStringLiteral("&Delete")},
      {116, QStringLiteral("Finish the Wizard and Run Query")},
      {118, QStringLiteral("&Finish")},
      {119, QStringLiteral("Manually Enter Query Criteria")},
      {120, QStringLiteral("Manual Query Entry")},
      {121, QStringLiteral("&Manual")},
      {125, QStringLiteral("Add a New OR Query Element")},
      {126, QStringLiteral("New OR Condition")},
      {127, QStringLiteral("O&R")},
      {151, QStringLiteral("Constant &Value")},
      {152, QStringLiteral("E&xpression")},
      {153, QStringLiteral("&Another Field")},
      {154, QStringLiteral("Current Query")},
      {155, QStringLiteral("Add conditions by pressing the AND or OR buttons.")},
      {156, QStringLiteral("Press Change or Delete to modify a condition.")},
      {157, QStringLiteral("Enter a value to complete your expression.")},
      {158, QStringLiteral("Field Selection")},
      {160, QStringLiteral("Manual Override")},
      {161, QStringLiteral("Compare Using Absolute Values")},
      {162, QStringLiteral("Compare Using Case Sensitive Matching")},
      {163, QStringLiteral("(New Query)")},
      {164, QStringLiteral("Operation Selection")},
      {166, QStringLiteral("Select a field from the list below.")},
      {167, QStringLiteral("Select an Option Below")},
      {168, QStringLiteral("Select a query operation to perform on the selected field.")},
      {169, QStringLiteral("Value Entry")},
      {171, QStringLiteral("Query Wizard")},
      {201, QStringLiteral("Query Description")},
      {202, QStringLiteral("Queries")},
      {203, QStringLiteral("Edit the Selected Query")},
      {205, QStringLiteral("&Change")},
      {206, QStringLiteral("Cancel Request to Select a Saved Query")},
      {208, QStringLiteral("Cl&ose")},
      {209, QStringLiteral("Remove the Selected Query")},
      {211, QStringLiteral("&Delete")},
      {212, QStringLiteral("Add a New Query")},
      {214, QStringLiteral("&New")},
      {215, QStringLiteral("Run the Selected Query")},
      {217, QStringLiteral("&Select")},
      {220, QStringLiteral("Query No Longer Valid")},
      {221, QStringLiteral("This query is no longer valid because fields|and/or expressions were renamed or deleted "
                           "from|the database after you created the query.| |You must edit the query and fix the "
                           "problems|before it can be used.")},
      {231, QStringLiteral("Enter a new description for the query or press OK to accept the existing description.")},
      {232, QStringLiteral("Enter a description for the new query.")},
      {233, QStringLiteral("Change Existing Query")},
      {234, QStringLiteral("Delete Saved Query")},
      {235, QStringLiteral("Add New Query")},
      {236, QStringLiteral("Query Description:")},
      {239, QStringLiteral("Cancel")},
      {242, QStringLiteral("&OK")},
      {302, QStringLiteral("All Records")},
      {303, QStringLiteral("Custom Query...")},
  };
  return texts;
}

// Kept apart from the defaults so that queryWizardTextIsSet can tell a text the program supplied
// from one of the wizard's own.
QHash<int, QString>& programTexts() {
  static QHash<int, QString> texts;
  return texts;
}

}  // namespace

// A second call for the same number replaces the first. An empty text counts as set too, and then
// hides the default.
void TC_SETQWDISPLAYTEXT(int number, const QString& text) { programTexts().insert(number, text); }

// Tests whether an entry is present, not whether it has content. A number found in neither table
// gives a null string.
QString queryWizardText(int number) {
  const auto set = programTexts().constFind(number);
  return set != programTexts().constEnd() ? *set : defaultTexts().value(number);
}

bool queryWizardTextIsSet(int number) { return programTexts().contains(number); }

// Callers assign through the returned reference. The name is read each time a SavedQueryFile is
// made, so a new name takes effect with the next operation.
QString& TCQW_FileName() {
  static QString name;
  return name;
}

// The buttons are listed in the order of QueryAction's values, because choose answers with a
// 1-based button position: the second button gives 2, which is QuerySaved.
QueryAction TC_QWPREACTION() {
  const int chosen =
      prompts().choose(queryWizardText(QwQueryWizard), queryWizardText(QwSelectOption), Icon::Question,
                       {queryWizardText(QwCustomQuery), queryWizardText(QwQueries), queryWizardText(QwAllRecords)}, 1,
                       true);
  // The box is closable, so Escape or the close box can give 0. That value is no QueryAction and,
  // like button 3, ends up as QueryAllRecords.
  return chosen == QueryCustom || chosen == QuerySaved ? QueryAction(chosen) : QueryAllRecords;
}

// ------------------------------------------------------------------------------------------ fields

QStringList QueryField::choices() const {
  // For a check box the options text is a caption, not a list, so it is never split.
  return control == DropList ? options.split(QLatin1Char('|')) : QStringList();
}

// Returns the first match, ignoring case, or null. The pointer leads into the fields vector, so
// adding fields or clearing the queue can leave it dangling.
const QueryField* QueryFieldsQueue::find(const QString& name) const {
  for (const QueryField& f : fields)
    if (f.name.compare(clip(name), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

QString QueryFieldsQueue::caption(const QueryField& f) const {
  const auto same = [&](const QueryField& other) { return other.description.compare(f.description, Qt::CaseInsensitive) == 0; };
  // A field of the queue matches itself, so a count of 1 means its description is unique.
  if (std::count_if(fields.begin(), fields.end(), same) < 2) return f.description;
  // With "alb:Artist" the prefix is "ALB"; if tables maps that to "Album" the result is "Artist
  // (Album)", otherwise "Artist (ALB)". Since the prefix is put in upper case, the keys of tables
  // must be upper case as well. A name without a colon serves whole as its own prefix.
  const QString prefix = f.name.section(QLatin1Char(':'), 0, 0).toUpper();
  const auto table = tables.find(prefix);
  return f.description + QStringLiteral(" (") + (table != tables.end() ? table->second : prefix) + QLatin1Char(')');
}

namespace {

// Turns one entry into a field, or gives nothing when a part is missing or unusable. Parts 1 and
// 7, counted from 0, are not looked at, and neither is anything after part 8, so an entry lacking
// its empty last part is still accepted.
std::optional<QueryField> readField(const QString& entry) {
  const QStringList parts = entry.split(kQueryPartSeparator);
  if (parts.size() < 9) return std::nullopt;
  QueryField f;
  bool lengthOk = false, dataOk = false, controlOk = false;
  f.description = clip(parts[0]);
  f.name = trimmed(parts[2]);
  f.picture = trimmed(parts[3]);
  f.length = parts[4].trimmed().toInt(&lengthOk);
  f.dataType = parts[5].trimmed().toInt(&dataOk);
  f.control = parts[6].trimmed().toInt(&controlOk);
  f.options = clip(parts[8]);
  const bool knownType = f.dataType == QueryField::Text || f.dataType == QueryField::Number;
  if (f.name.isEmpty() || !lengthOk || f.length <= 0 || !dataOk || !knownType || !controlOk ||
      f.control < QueryField::Entry || f.control > QueryField::DropList || !Picture(f.picture).isValid())
    return std::nullopt;
  // A drop list without choices would leave the user nothing to pick.
  if (f.control == QueryField::DropList && rt::isBlank(f.options)) return std::nullopt;
  return f;
}

}  // namespace

void TC_ADDFIELDSQUEUEDATA(QueryFieldsQueue& fields, qint32& error, const QString& fieldList) {
  error = 0;
  QStringList entries = fieldList.split(kQueryEntryEnd);
  // A separator after the last entry leaves an empty piece at the end, which is not an entry. An
  // empty list text likewise splits into one blank piece and so adds nothing, with error 0. A
  // blank entry in the middle stays and is refused.
  if (!entries.isEmpty() && isBlank(entries.back())) entries.removeLast();
  // Fields are collected here first, so a refusal halfway leaves the queue as it was.
  std::vector<QueryField> taken;
  for (int i = 0; i < entries.size(); ++i) {
    const auto f = readField(entries[i]);
    if (!f) {
      error = i + 1;
      return;
    }
    taken.push_back(*f);
  }
  // Appends, so several calls can build up one queue. Duplicate names are not filtered out; find
  // then returns the earlier one.
  fields.fields.insert(fields.fields.end(), taken.begin(), taken.end());
}

// Forgets the last query but keeps the fields and table captions, so it may be called before or
// after the fields are added.
void TC_INITFIELDSQUEUE(QueryFieldsQueue& fields, const QString& queryId) {
  fields.queryId = clip(queryId);
  fields.draft.clear();
}

// ------------------------------------------------------------------------------------------ draft

bool QueryElement::operator==(const QueryElement& o) const {
  const QueryCondition &a = condition, &b = o.condition;
  // Members the condition does not use at the moment count as well: two elements comparing with
  // the same constant differ if their leftover text differs.
  return orElement == o.orElement && a.field == b.field && a.textField == b.textField && a.op == b.op &&
         a.right == b.right && a.constant == b.constant && a.text == b.text && a.absoluteValues == b.absoluteValues &&
         a.caseSensitive == b.caseSensitive;
}

bool QueryDraft::operator==(const QueryDraft& o) const {
  // A manual draft and one made of elements are unequal even when they yield the same filter text.
  return manual_ == o.manual_ && (manual_ ? clip(manualText_) == clip(o.manualText_) : elements_ == o.elements_);
}

bool QueryDraft::setManual(const QString& text, QString* error) {
  // Parsing comes before any change, so a text that is refused leaves the draft untouched.
  const auto parsed = parseFilter(text);
  if (!parsed) {
    if (error) *error = parsed.error().text();
    return false;
  }
  manual_ = true;
  manualText_ = trimmed(text);
  elements_.clear();
  return true;
}

// This is the way back from a typed query: add, change and remove leave manual_ set, and filter()
// would go on returning the typed text.
void QueryDraft::clear() { *this = QueryDraft(); }

QString QueryDraft::filter() const {
  if (manual_) return manualText_;
  QString query;
  // Each condition is joined to the whole text built so far, so the order of the elements is part
  // of the query's meaning.
  for (const QueryElement& e : elements_) query = appendQueryCondition(query, e.orElement, queryConditionText(e.condition));
  return query;
}

bool QueryDraft::valid() const {
  const QString f = filter();
  // The length is tested first, so an overlong text is not parsed. Exactly 1024 characters still
  // pass; 1025 do not.
  return f.size() <= kQueryFilterSize && parseFilter(f).ok();
}

namespace {

// Whole numbers are written as strings because a JSON number is commonly held as a double, which
// cannot represent every integer above 2^53: 9007199254740993 would come back as 9007199254740992.
QJsonValue valueToJson(const Value& v) {
  if (v.isText()) return QJsonObject{{QStringLiteral("text"), v.toText()}};
  if (v.isReal()) return QJsonObject{{QStringLiteral("real"), v.toReal()}};
  return QJsonObject{{QStringLiteral("whole"), QString::number(v.toInt())}};
}

// The key that is present decides the type. An object with none of the three keys gives the whole
// number 0, since an empty string converts to 0.
Value valueFromJson(const QJsonObject& o) {
  if (o.contains(QStringLiteral("text"))) return Value(o.value(QStringLiteral("text")).toString());
  if (o.contains(QStringLiteral("real"))) return Value(o.value(QStringLiteral("real")).toDouble());
  return Value(o.value(QStringLiteral("whole")).toString().toLongLong());
}

}  // namespace

QString QueryDraft::toText() const {
  QJsonObject root;
  if (manual_) {
    root.insert(QStringLiteral("manual"), manualText_);
  } else {
    QJsonArray list;
    for (const QueryElement& e : elements_) {
      const QueryCondition& c = e.condition;
      // The operator and the kind of right side are stored as plain integers. Renumbering either
      // enum would silently change the meaning of queries already saved.
      list.append(QJsonObject{
          {QStringLiteral("or"), e.orElement},
          {QStringLiteral("field"), c.field},
          {QStringLiteral("textField"), c.textField},
          {QStringLiteral("op"), int(c.op)},
          {QStringLiteral("right"), int(c.right)},
          {QStringLiteral("constant"), valueToJson(c.constant)},
          {QStringLiteral("rightText"), c.text},
          {QStringLiteral("absolute"), c.absoluteValues},
          {QStringLiteral("caseSensitive"), c.caseSensitive},
      });
    }
    root.insert(QStringLiteral("elements"), list);
  }
  return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Gives nothing for text that is not a JSON object, for a manual query that no longer parses, and
// for an element with an operator or right side out of range. An object with neither "manual" nor
// "elements" reads as an empty draft.
std::optional<QueryDraft> QueryDraft::fromText(const QString& text) {
  QJsonParseError problem;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &problem);
  if (problem.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject root = doc.object();
  QueryDraft d;
  if (root.contains(QStringLiteral("manual"))) {
    if (!d.setManual(root.value(QStringLiteral("manual")).toString())) return std::nullopt;
    return d;
  }
  for (const QJsonValue& item : root.value(QStringLiteral("elements")).toArray()) {
    const QJsonObject o = item.toObject();
    const int op = o.value(QStringLiteral("op")).toInt();
    const int right = o.value(QStringLiteral("right")).toInt();
    // Checked before the casts below, which would accept any integer. One bad element rejects the
    // whole query, because dropping just that condition would change which records it selects.
    if (op < int(QueryOperator::IsEqualTo) || op > int(QueryOperator::IsNotChecked) ||
        right < int(QueryRight::ConstantValue) || right > int(QueryRight::AnotherField))
      return std::nullopt;
    QueryElement e;
    e.orElement = o.value(QStringLiteral("or")).toBool();
    e.condition.field = o.value(QStringLiteral("field")).toString();
    // An element stored without this key is taken as a text comparison; the other flags default to
    // false.
    e.condition.textField = o.value(QStringLiteral("textField")).toBool(true);
    e.condition.op = QueryOperator(op);
    e.condition.right = QueryRight(right);
    e.condition.constant = valueFromJson(o.value(QStringLiteral("constant")).toObject());
    e.condition.text = o.value(QStringLiteral("rightText")).toString();
    e.condition.absoluteValues = o.value(QStringLiteral("absolute")).toBool();
    e.condition.caseSensitive = o.value(QStringLiteral("caseSensitive")).toBool();
    d.add(e);
  }
  return d;
}

// For a second element on a field captioned "Length", joined by OR, with operator 3 and the
// expression "A + 1", the line reads "OR Length Is Greater Than (A + 1)". A field the queue no
// longer has appears under its bound name, so a damaged query can still be shown.
QString describeQueryElement(const QueryElement& e, const QueryFieldsQueue& fields, bool first) {
  const QueryCondition& c = e.condition;
  const QueryField* f = fields.find(c.field);
  QString line = first ? QString() : (e.orElement ? QStringLiteral("OR ") : QStringLiteral("AND "));
  line += (f ? fields.caption(*f) : c.field) + QLatin1Char(' ') + queryWizardText(int(c.op));
  // The two check box operators are complete without a right side, so whatever the condition still
  // holds there is left out.
  if (c.op == QueryOperator::IsChecked || c.op == QueryOperator::IsNotChecked) return line;
  switch (c.right) {
    case QueryRight::ConstantValue:
      line += QLatin1Char(' ') +
              (c.textField ? quoteText(clip(c.constant.toText())) : trimmed(formatPicture(c.constant, f ? f->picture : QString())));
      break;
    case QueryRight::Expression: line += QStringLiteral(" (") + c.text + QLatin1Char(')'); break;
    case QueryRight::AnotherField: {
      const QueryField* other = fields.find(c.text);
      line += QLatin1Char(' ') + (other ? fields.caption(*other) : c.text);
      break;
    }
  }
  return line;
}

// ------------------------------------------------------------------------------------------ saved queries

namespace {

// The saved-query table opened for one operation, so that other stations see each change at once.
class SavedQueryFile {
 public:
  explicit SavedQueryFile(bool create) {
    Table& t = savedQueryTable();
    // Without a file name nothing is opened, and callers find that out through isOpen().
    if (isBlank(TCQW_FileName())) return;
    t.setFileName(TCQW_FileName());
    // The file is created only when opening failed because it was not found. Any other failure,
    // such as a file that cannot be read, must not lead to a new one. A created table still has to
    // be opened.
    if (!t.open() && errorCode() == err::NotFound && create && t.create()) t.open();
  }
  // Closes the shared table whoever opened it, so two of these objects must not overlap: the inner
  // one would close the table under the outer one.
  ~SavedQueryFile() { savedQueryTable().close(); }
  bool isOpen() const { return savedQueryTable().isOpen(); }
  Table& table() const { return savedQueryTable(); }
};

// Looks a query up by its full key. On success r holds the stored record, which the callers then
// read, overwrite or remove.
bool findSaved(SavedQueryRecord& r, const QString& queryId, const QString& description) {
  r.QueryId = queryId;
  r.Description = description;
  return r.table().get(r, SavedQueryRecord::KeyQuery);
}

}  // namespace

QStringList SavedQueries::list(const QString& queryId) {
  SavedQueryFile file(false);
  QStringList names;
  if (!file.isOpen()) return names;
  SavedQueryRecord r(file.table());
  // Description stays blank, so the cursor is positioned ahead of the id's named queries. The key
  // keeps one id's records together, which lets the loop stop at the first record with another id.
  r.QueryId = queryId;
  Cursor c(file.table(), SavedQueryRecord::KeyQuery);
  c.set(r);
  while (c.next(r) && compareFolded(r.QueryId, queryId) == 0) names << r.Description.text();
  return names;
}

std::optional<SavedQuery> SavedQueries::load(const QString& queryId, const QString& description) {
  SavedQueryFile file(false);
  if (!file.isOpen()) return std::nullopt;
  SavedQueryRecord r(file.table());
  if (!findSaved(r, queryId, description)) return std::nullopt;
  // The draft comes from Elements, not from Filter, since the filter text alone does not tell
  // which elements it was built from.
  auto draft = QueryDraft::fromText(r.Elements);
  if (!draft) return std::nullopt;
  return SavedQuery{r.Description.text(), *draft};
}

bool SavedQueries::save(const QString& queryId, const SavedQuery& query, QString* error) {
  // Saving is the one operation that may create the file; list, load and remove treat a missing
  // file as having no queries.
  SavedQueryFile file(true);
  auto failed = [error] {
    if (error) *error = errorMessage();
    return false;
  };
  if (!file.isOpen()) return failed();
  SavedQueryRecord r(file.table());
  const bool exists = findSaved(r, queryId, query.description);
  // The lookup may have replaced the contents of r with the stored record, so every field is set
  // again before writing.
  r.QueryId = queryId;
  r.Description = query.description;
  r.Filter = query.draft.filter();
  r.Elements = query.draft.toText();
  // A record that was found is updated, otherwise a new one is added. failed() runs only when that
  // write fails, so *error is untouched on success.
  return (exists ? file.table().put(r) : file.table().add(r)) || failed();
}

bool SavedQueries::remove(const QString& queryId, const QString& description) {
  SavedQueryFile file(false);
  if (!file.isOpen()) return false;
  SavedQueryRecord r(file.table());
  // The record is removed only after the lookup has fetched it. False can mean either that there
  // was no such query or that removing it failed.
  return findSaved(r, queryId, description) && file.table().remove(r);
}

// A typed query passes, because setManual empties the element list and there is nothing to check.
bool SavedQueries::stillValid(const QueryDraft& draft, const QueryFieldsQueue& fields) {
  for (const QueryElement& e : draft.elements()) {
    if (!fields.find(e.condition.field)) return false;
    // The condition's text is a field name only for this kind of right side; for an expression it
    // is free text and cannot be looked up.
    if (e.condition.right == QueryRight::AnotherField && !fields.find(e.condition.text)) return false;
  }
  return true;
}

}  // namespace rt

#pragma once
// The query wizard: the user builds a filter over the fields a list or report offers, element by element
// (a field, an operator, a value) joined by AND and OR, or types it by hand; named queries are kept in the
// saved-query file the program names. The wizard hands back a filter text the expression evaluator reads.
//
//   rt::QueryFieldsQueue fields;
//   qint32 error = 0;
//   rt::TC_ADDFIELDSQUEUEDATA(fields, error, fieldListText);    // entries separated by 0xAB, parts by 0xA6
//   rt::TC_INITFIELDSQUEUE(fields, "SONGS");
//   QString filter;
//   if (rt::TC_QWIZARD(fields, "SONGS", filter)) ... the view's filter becomes `filter`
//
// Field list entry, parts in order: caption, "0", field name as bound ("TUN:Artist"), display picture,
// storage length, data kind (1 text, 2 number), entry kind (1 entry, 2 check box, 3 drop list), an empty
// part, the check box's caption or the drop list's choices ("Slow|Fast|Abrupt"), an empty last part.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/expr/QueryText.h"

namespace rt {

inline constexpr int kQueryFilterSize = 1024;
inline const QChar kQueryEntryEnd = QChar(0xAB);
inline const QChar kQueryPartSeparator = QChar(0xA6);

// One field the user may query.
struct QueryField {
  enum Control { Entry = 1, CheckBox = 2, DropList = 3 };
  enum DataType { Text = 1, Number = 2 };
  QString description;  // shown to the user
  QString name;         // as bound for expressions
  QString picture;      // the entered value is read through it
  int length = 0;
  int dataType = Text;
  int control = Entry;
  QString options;      // check box caption or drop list choices
  bool isText() const { return dataType != Number; }
  QStringList choices() const;
};

// One element of a query: joined to those before it by AND or OR.
struct QueryElement {
  bool orElement = false;
  QueryCondition condition;
  bool operator==(const QueryElement& o) const;
};

// A query as the wizard edits it: elements, or a text typed by hand.
class QueryDraft {
 public:
  const std::vector<QueryElement>& elements() const { return elements_; }
  bool isManual() const { return manual_; }

  void add(const QueryElement& e) { elements_.push_back(e); }
  void change(size_t i, const QueryElement& e) { elements_.at(i) = e; }
  void remove(size_t i) { elements_.erase(elements_.begin() + qsizetype(i)); }
  // Replaces the query by a typed text; false (with the parser's message) when it is no expression.
  bool setManual(const QString& text, QString* error = nullptr);
  void clear();

  // The filter text; blank for an empty query.
  QString filter() const;
  // True when the filter parses and fits the caller's 1024 characters.
  bool valid() const;

  // The stored form of the query, kept with a saved query so that it can be edited again.
  QString toText() const;
  static std::optional<QueryDraft> fromText(const QString& text);

  bool operator==(const QueryDraft& o) const;

 private:
  std::vector<QueryElement> elements_;
  bool manual_ = false;
  QString manualText_;
};

// The fields queue of one list or report, with the query being edited for it.
struct QueryFieldsQueue {
  std::vector<QueryField> fields;
  QString queryId;
  QueryDraft draft;  // the last query the wizard returned for this queue
  // What the user calls the tables the fields belong to, by the prefix of their names ("ALB" -> "Album").
  std::map<QString, QString> tables;

  const QueryField* find(const QString& name) const;
  // How the wizard shows a field: its description, followed by its table's caption (or its name's prefix)
  // in parentheses when another field of the queue has the same description: "Artist (Album)".
  QString caption(const QueryField& f) const;
  void clear() { *this = QueryFieldsQueue(); }
};

// A readable line for an element: "AND Artist Is Equal To Abba".
QString describeQueryElement(const QueryElement& e, const QueryFieldsQueue& fields, bool first);

// Named queries of one query id, kept in the saved-query file (TCQW:FileName).
struct SavedQuery {
  QString description;
  QueryDraft draft;
};
class SavedQueries {
 public:
  // Descriptions in alphabetical order; empty when the file is missing or unreadable.
  static QStringList list(const QString& queryId);
  static std::optional<SavedQuery> load(const QString& queryId, const QString& description);
  // Adds or overwrites; false (and the reason in *error) when the file cannot be written.
  static bool save(const QString& queryId, const SavedQuery& query, QString* error = nullptr);
  static bool remove(const QString& queryId, const QString& description);
  // True when every element names a field of the queue (a query over a renamed or removed field is not).
  static bool stillValid(const QueryDraft& draft, const QueryFieldsQueue& fields);
};

// The wizard's texts: as the program set them, else the wizard's own.
void TC_SETQWDISPLAYTEXT(int number, const QString& text);
QString queryWizardText(int number);
// True when the program set a text for the number.
bool queryWizardTextIsSet(int number);
// The saved-query file ("TPVQUERY"); saved queries are offered only when it is named.
QString& TCQW_FileName();

// Adds the fields the text describes; error becomes the 1-based number of the first entry that is
// refused (0 when all were taken), and no field is added then.
void TC_ADDFIELDSQUEUEDATA(QueryFieldsQueue& fields, qint32& error, const QString& fieldList);
void TC_INITFIELDSQUEUE(QueryFieldsQueue& fields, const QString& queryId);

// Shows the wizard. With startAtSavedQueries the user first picks among the saved queries; otherwise the
// wizard opens on the query in `filter`. True when the user finished (filter holds the new query, blank
// for none); on cancel the filter is left as it was.
bool TC_QWIZARD(QueryFieldsQueue& fields, const QString& queryId, QString& filter, int startAtSavedQueries = 0);

// How a report is to be filtered: a query the user builds, one of the saved queries, or none.
enum QueryAction : int { QueryCustom = 1, QuerySaved = 2, QueryAllRecords = 3 };
// Asks how a report is to be filtered.
QueryAction TC_QWPREACTION();

}  // namespace rt

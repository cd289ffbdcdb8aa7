/*
 * Walks a table's records in the order of one key, in both directions, from rows read ahead in
 * batches. The set functions place an anchor; read() hands out buffered rows and calls fetch()
 * when they run out, the direction turns or the table's generation has moved on. After a row is
 * handed out the anchor refers to it inside the buffer, and fetch() moves its key values and row
 * number into past_ and pastRow_ before overwriting the buffer.
 */
#include "runtime/store/Cursor.h"

#include "runtime/store/Table.h"

namespace rt {

Cursor::Cursor(Table& t, int key) : table_(&t), key_(key) {}
Cursor::~Cursor() = default;

// Empties the buffer and returns to small batches. hasTail_ may stay: fetch() heeds it only after
// a row was handed out, and clears it first.
void Cursor::place(Anchor a) {
  anchor_ = a;
  have_ = at_ = 0;
  batch_ = 0;
  longRead_.end();
}

void Cursor::setStart() { place(Anchor::Start); }

void Cursor::setEnd() { place(Anchor::End); }

void Cursor::set(const Record& values) {
  values_ = values.clone();
  place(Anchor::Values);
}

// Reads the record because the scans need its key values as well as its row. If that fails, the
// cursor stays where it was.
bool Cursor::setAt(const Position& p) {
  auto r = table_->layout().make(*table_);
  if (!table_->get(*r, p)) return false;
  values_ = std::move(r);
  place(Anchor::AtRow);
  return true;
}

bool Cursor::next(Record& r) { return read(r, true); }
bool Cursor::previous(Record& r) { return read(r, false); }

bool Cursor::read(Record& r, bool up) {
  clearError();
  if (!table_->isOpen()) return fail(err::NotOpen, table_->physicalName());
  // When the writes since then leave this row and key in order, the rows read ahead remain in use.
  if (generation_ != table_->generation() && anchor_ == Anchor::AfterRow &&
      table_->onlyWroteInPlace(generation_, *rows_[last_], key_))
    generation_ = table_->generation();
  if (up != up_ || at_ >= have_ || generation_ != table_->generation()) {
    // The tail lies beyond rows not yet handed out. If those are dropped, reading must resume from
    // the last row handed out, or they would be skipped.
    if (up != up_ || generation_ != table_->generation()) hasTail_ = false;
    if (up != up_) {
      batch_ = 0;
      longRead_.end();
    }
    up_ = up;
    // The second fetch runs only if the keys were repaired. It can go on because the first one
    // left its place in past_ or in the anchor as set.
    if (!fetch(up) && !(table_->repairKeysAfterDamage() && fetch(up))) return false;
  }
  last_ = at_++;
  r.assign(*rows_[last_]);
  table_->readBack(r);
  r.watched_ = table_->watchNext_;
  table_->watchNext_ = false;
  anchor_ = Anchor::AfterRow;
  return true;
}

// Keeps a key value in the type SQLite stored it with, so that bind() passes it back unchanged.
void Cursor::Stored::read(sqlite3_stmt* st, int column) {
  type = sqlite3_column_type(st, column);
  switch (type) {
    case SQLITE_INTEGER: integer = sqlite3_column_int64(st, column); break;
    case SQLITE_FLOAT: real = sqlite3_column_double(st, column); break;
    case SQLITE_TEXT:
      bytes.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), size_t(sqlite3_column_bytes(st, column)));
      break;
    case SQLITE_BLOB: {
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(st, column));
      // SQLite returns a null pointer for an empty blob.
      bytes.assign(blob ? blob : "", size_t(sqlite3_column_bytes(st, column)));
      break;
    }
    default: break;
  }
}

void Cursor::Stored::bind(sqlite3_stmt* st, int parameter) const {
  switch (type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(st, parameter, integer); break;
    case SQLITE_FLOAT: sqlite3_bind_double(st, parameter, real); break;
    case SQLITE_TEXT: sqlite3_bind_text(st, parameter, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT); break;
    case SQLITE_BLOB: sqlite3_bind_blob(st, parameter, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(st, parameter); break;
  }
}

bool Cursor::fetch(bool up) {
  have_ = at_ = 0;
  if (anchor_ == Anchor::AfterRow) {
    // The rows read ahead are about to be overwritten: the place to go on from is kept apart.
    if (hasTail_) {
      // Swapping is enough, as the old contents are about to be overwritten anyway.
      past_.swap(tail_);
      pastRow_ = tailRow_;
    } else {
      past_.swap(keys_[last_]);
      pastRow_ = rows_[last_]->position().row();
    }
    anchor_ = Anchor::Past;
  }
  hasTail_ = false;
  if ((anchor_ == Anchor::Start && !up) || (anchor_ == Anchor::End && up)) return fail(err::NoRecord, table_->physicalName());
  const Table::Route rt = table_->route();
  const KeyDef& k = table_->layout().keys()[size_t(key_)];
  const int keyColumn = table_->selectWidth();
  while (true) {
    // The scans of this fetch, each going on where the one before ran out.
    Table::Scan scans[2] = {Table::FirstUp, Table::FirstUp};
    int count = 1;
    // Records with equal key values are told apart by row, so one scan finishes the ties and a
    // second goes on to other values. With (5, row 2), (5, row 7), (6, row 1), going up after row
    // 2 gives row 7, then row 1.
    auto pair = [&](Table::Scan ties) {
      scans[0] = ties;
      scans[1] = up ? Table::PastValuesUp : Table::PastValuesDown;
      count = 2;
    };
    switch (anchor_) {
      case Anchor::Start: scans[0] = Table::FirstUp; break;
      case Anchor::End: scans[0] = Table::FirstDown; break;
      case Anchor::Values: scans[0] = up ? Table::ValuesUp : Table::ValuesDown; break;
      case Anchor::AtRow:
        // a unique key has one record at its values
        if (k.unique())
          scans[0] = up ? Table::ValuesUp : Table::ValuesDown;
        else
          pair(up ? Table::TiesFromUp : Table::TiesFromDown);
        break;
      case Anchor::AfterRow:
      case Anchor::Past:
        if (k.unique())
          scans[0] = up ? Table::PastValuesUp : Table::PastValuesDown;
        else
          pair(up ? Table::TiesAfterUp : Table::TiesAfterDown);
        break;
    }
    const int largest = table_->quickScan() ? 256 : 64;
    if (readAhead_ > 0)
      batch_ = readAhead_;
    else
      batch_ = batch_ == 0 ? 4 : qMin(batch_ * 2, largest);
    // With a largest batch of 64 this is the fifth batch, after up to 60 rows. A fixed read-ahead
    // does not start a long read.
    if (readAhead_ <= 0 && batch_ == largest) longRead_.begin(*rt.conn);

    bool leftOut = false;
    int read = 0;
    for (int i = 0; i < count && read < batch_; ++i) {
      Statement st(*rt.conn, table_->sql(rt.table).scan[size_t(key_)][scans[i]]);
      if (!st.ok()) return false;
      int p = 1;
      if (anchor_ == Anchor::Past) {
        for (const Stored& v : past_) v.bind(st.get(), p++);
      } else if (anchor_ == Anchor::Values || anchor_ == Anchor::AtRow) {
        for (int f : k.parts) table_->bindKeyPart(*values_, f, st.get(), p++);
      }
      const bool ties = i == 0 && count == 2;
      if (ties) st.bind(p++, anchor_ == Anchor::Past ? pastRow_ : values_->position().row());
      // The second scan asks only for what is missing: 5 when the ties gave 3 of 8.
      st.bind(p, qint64(batch_ - read));
      while (st.step()) {
        ++read;
        if (rows_.size() <= have_) {
          rows_.push_back(table_->layout().make(*table_));
          keys_.emplace_back();
        }
        Record& r = *rows_[have_];
        // A record that can't be loaded leaves have_ alone, so the next row reuses its buffer,
        // while its key goes to tail_. leftOut describes the last row read only.
        leftOut = !table_->loadValues(r, st.get(), 0);
        std::vector<Stored>& key = leftOut ? tail_ : keys_[have_];
        key.resize(k.parts.size());
        for (size_t c = 0; c < key.size(); ++c) key[c].read(st.get(), keyColumn + int(c));
        if (!leftOut) {
          ++have_;
          continue;
        }
        tailRow_ = r.position().row();
        table_->noteDamaged(tailRow_);
      }
      if (!st.done()) return false;
    }
    clearError();
    // A batch that ended on records left out goes on past them, at once when it gave no record at all.
    hasTail_ = leftOut;
    if (have_ > 0 || !leftOut) break;
    // Each round starts past the last record left out, so a long damaged stretch is crossed batch
    // by batch until a good record or the end.
    past_.swap(tail_);
    pastRow_ = tailRow_;
    anchor_ = Anchor::Past;
  }
  generation_ = table_->generation();
  if (have_ == 0) return fail(err::NoRecord, table_->physicalName());
  return true;
}

}  // namespace rt

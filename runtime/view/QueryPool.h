#pragma once
// The read connections of views, shared by every view that reads the same tables in the same order.
//
// Opening a connection, attaching the files and preparing the statements costs several times the reading
// of a page, and a list makes a new view each time its window opens. So a connection stays after its view
// closes, with its prepared statements and its page map, for the next view of those tables. It is made
// anew when one of its files was replaced under the same name. A connection holds no lock between
// statements, so every statement sees what other stations committed before it began.
//
//   std::shared_ptr<rt::Query> q = rt::QueryPool::acquire({&songs, &albums});
//   if (!q) ... rt::lastError()
#include <memory>
#include <vector>

namespace rt {

class Query;
class Table;

class QueryPool {
 public:
  // A connection with these tables attached as q->table(0), q->table(1) ...; null with the store's
  // error set when a file cannot be attached.
  static std::shared_ptr<Query> acquire(const std::vector<const Table*>& tables);
  // Connections kept while no view uses them; the least recently used goes first.
  static constexpr int kIdle = 4;
};

}  // namespace rt

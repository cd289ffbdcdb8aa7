#include "runtime/view/QueryPool.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <sys/stat.h>

#include "runtime/store/Query.h"
#include "runtime/store/Table.h"
#include "runtime/view/Collations.h"

namespace rt {
namespace {

// The file now at a path. The connection keeps its files open, so a file replaced under the same name
// cannot be given the inode of the one it attached.
QString fileIdentity(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return QString::number(st.st_dev) + QLatin1Char(':') + QString::number(st.st_ino);
}

// Beyond this many cached statements an idle connection is made anew rather than kept growing.
constexpr int kMaxStatements = 256;

struct Entry {
  QStringList tables;       // file and table of each, in attach order
  QStringList identities;   // of the files when they were attached
  std::shared_ptr<Query> query;
  quint64 used = 0;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> all;
  return all;
}

bool idle(const Entry& e) { return e.query.use_count() == 1; }

}  // namespace

std::shared_ptr<Query> QueryPool::acquire(const std::vector<const Table*>& tables) {
  static quint64 clock = 0;
  QStringList names, identities;
  for (const Table* t : tables) {
    names << t->physicalName() + QLatin1Char('|') + t->sqlTable();
    identities << fileIdentity(t->physicalName());
  }
  auto& all = entries();
  auto it = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return e.tables == names; });
  if (it != all.end()) {
    const bool stale = it->identities != identities ||
                       (idle(*it) && it->query->connection().cachedStatements() > kMaxStatements);
    if (!stale) {
      it->used = ++clock;
      return it->query;
    }
    all.erase(it);
  }
  auto query = std::make_shared<Query>(tables);
  if (!query->ok()) return nullptr;
  if (!registerCollations(query->connection().handle())) {
    query->connection().failWith(SQLITE_ERROR);
    return nullptr;
  }
  all.push_back({names, identities, query, ++clock});
  while (std::count_if(all.begin(), all.end(), idle) > kIdle) {
    auto oldest = all.end();
    for (auto e = all.begin(); e != all.end(); ++e)
      if (idle(*e) && (oldest == all.end() || e->used < oldest->used)) oldest = e;
    all.erase(oldest);
  }
  return query;
}

}  // namespace rt

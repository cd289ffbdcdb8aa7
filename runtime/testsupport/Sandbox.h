#pragma once
#include <QString>
#include <QTemporaryDir>

namespace rt::test {

// A temporary data directory and configuration directory for one test; the previous ones come back
// when the sandbox ends.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  QString dataDir() const;
  QString configDir() const;
  // Path of a file in the data directory.
  QString path(const QString& name) const;
  void writeFile(const QString& name, const QByteArray& bytes) const;
  QByteArray readFile(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QString oldData_, oldConfig_;
};

}  // namespace rt::test

#pragma once
// Encryption of a table stored under an owner password (libsodium): every value sealed with a key
// derived from the password and the file's salt, and key columns holding a keyed hash, so that equal
// keys still meet in the unique indexes while nothing readable is stored.
#include <QByteArray>
#include <QString>
#include <memory>

namespace rt {

class Sealer {
 public:
  // Null when libsodium cannot be initialised or the key cannot be derived.
  static std::unique_ptr<Sealer> derive(const QString& password, const QByteArray& salt);
  static QByteArray newSalt();

  QByteArray seal(const QByteArray& plain) const;
  bool open(const QByteArray& sealed, QByteArray& plain) const;
  // Deterministic keyed hash; an empty input gives an empty result, so empty keys stay recognisable.
  QByteArray tag(const QByteArray& data) const;

 private:
  QByteArray key_;
};

}  // namespace rt

/*
 * Turns a password and a salt into a 32-byte key, then uses that key both to encrypt values and to
 * hash them. A Sealer is usable only once derive has filled its key, since seal, open and tag read
 * it without a check. Sealing one value twice gives different bytes, so equality can be tested
 * only on tags.
 */
#include "runtime/store/Sealer.h"

#include <QHash>
#include <sodium.h>

namespace rt {

QByteArray Sealer::newSalt() {
  if (sodium_init() < 0) return {};
  QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
  randombytes_buf(salt.data(), size_t(salt.size()));
  return salt;
}

std::unique_ptr<Sealer> Sealer::derive(const QString& password, const QByteArray& salt) {
  // The empty salt newSalt returns on failure is refused here by its size.
  if (sodium_init() < 0 || salt.size() != crypto_pwhash_SALTBYTES) return nullptr;
  // Deriving is deliberately slow; one derivation per password and file serves the whole process.
  static QHash<QByteArray, QByteArray> derived;
  const QByteArray pw = password.toUtf8();
  // The salt's fixed length keeps different pairs of salt and password from joining into the same
  // cache key.
  const QByteArray cacheKey = salt + pw;
  auto s = std::make_unique<Sealer>();
  auto it = derived.constFind(cacheKey);
  if (it != derived.constEnd()) {
    s->key_ = *it;
    return s;
  }
  s->key_.resize(crypto_secretbox_KEYBYTES);
  if (crypto_pwhash(reinterpret_cast<unsigned char*>(s->key_.data()), size_t(s->key_.size()), pw.constData(),
                    size_t(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    return nullptr;
  derived.insert(cacheKey, s->key_);
  return s;
}

QByteArray Sealer::seal(const QByteArray& plain) const {
  // Laid out as nonce (24 bytes), authentication code (16), then ciphertext: 5 bytes of plain text
  // become 45.
  QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                        size_t(plain.size()), nonce, reinterpret_cast<const unsigned char*>(key_.constData()));
  return out;
}

bool Sealer::open(const QByteArray& sealed, QByteArray& plain) const {
  const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (sealed.size() < overhead) return false;
  // Sized before the check, so after a false result plain may hold bytes that mean nothing.
  plain.resize(sealed.size() - overhead);
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
  return crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                    nonce + crypto_secretbox_NONCEBYTES,
                                    size_t(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
                                    reinterpret_cast<const unsigned char*>(key_.constData())) == 0;
}

QByteArray Sealer::tag(const QByteArray& data) const {
  if (data.isEmpty()) return {};
  QByteArray out(crypto_generichash_BYTES, '\0');
  // The key goes into the hash, so tags made under different passwords or salts do not match.
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                     reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()),
                     reinterpret_cast<const unsigned char*>(key_.constData()), size_t(key_.size()));
  return out;
}

}  // namespace rt

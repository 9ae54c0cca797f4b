#pragma once
// Passwords are kept as salted Argon2id hashes (libsodium), never as the typed text.
#include <QString>

namespace PasswordHash {
QString hash(const QString &password);
// Exact comparison of the typed text against a stored hash; false for anything else.
bool verify(const QString &stored, const QString &typed);
}

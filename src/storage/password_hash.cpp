/*
 * Turns a password into libsodium's self-describing Argon2id string, using the interactive cost
 * limits, and checks typed text against such a string. Both functions first run a one-time library
 * initialisation.
 */
#include "storage/password_hash.h"
#include "storage/db_error.h"

#include <sodium.h>

namespace PasswordHash {

namespace {
// The result of sodium_init is kept in a static, so a failed start is kept as well and every later
// call throws.
void init()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw DbError(QStringLiteral("密码模块初始化失败。"));
}
} // namespace

QString hash(const QString &password)
{
    init();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw DbError(QStringLiteral("内存不足，无法保存密码。"));
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &typed)
{
    init();
    const QByteArray h = stored.toLatin1();
    // A stored value that is not in Argon2 string form is rejected before the verifier is called.
    if (!h.startsWith("$argon2"))
        return false;
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace PasswordHash

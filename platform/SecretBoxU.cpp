/*
 * Turns secrets into AES-256-GCM texts and back, with one key held in a file. Sealing and opening
 * both fetch the key through the same helper on each call, so nothing is cached between them. The
 * sealed text begins with a mark that tells it from plain stored text, which lets unmarked values
 * pass through unchanged when revealed. Sealing reports trouble by throwing, while opening reports
 * it by returning false.
 */
#include "SecretBoxU.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace SecretBox {

namespace {

constexpr int KeyBytes = 32;
constexpr int NonceBytes = 12;
constexpr int TagBytes = 16;
const QString Mark = QStringLiteral("v1:");

struct TCtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using TCtx = std::unique_ptr<EVP_CIPHER_CTX, TCtxFree>;

// Reads the key, making it first when there is none. The file is made
// with owner-only modes from the start, and a key file that others may
// read is refused rather than used.
QByteArray Key()
{
    const QString name = KeyFileName();
    const QByteArray path = QFile::encodeName(name);
    QDir().mkpath(QFileInfo(name).absolutePath());
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        unsigned char fresh[KeyBytes];
        if (RAND_bytes(fresh, KeyBytes) != 1)
            throw std::runtime_error("no random bytes for the card key");
        // O_EXCL lets one process win when two make the key together; the loser gets EEXIST,
        // ignores its own bytes and reads the winner's file below. Without it a second key could
        // replace the first, and texts sealed under the first could no longer be opened.
        const int wfd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (wfd >= 0) {
            const bool ok = ::write(wfd, fresh, KeyBytes) == KeyBytes && ::fsync(wfd) == 0;
            ::close(wfd);
            OPENSSL_cleanse(fresh, KeyBytes);
            // A short key file left behind would make later calls fail as damaged, so it is
            // removed and the next call can try again.
            if (!ok) {
                ::unlink(path.constData());
                throw std::runtime_error("the card key could not be written to " + name.toStdString());
            }
        } else if (errno != EEXIST) {
            throw std::runtime_error("the card key could not be made in " + name.toStdString());
        }
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("the card key could not be read from " + name.toStdString());
    }
    // Checks the opened descriptor rather than the path, so the file checked is the file read.
    // Mode 0600 passes; 0640 leaves 040 after the mask and is refused, as is a file owned by
    // another user.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_mode & 077) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        throw std::runtime_error("the card key " + name.toStdString() +
                                 " may be read by others than its owner; it is not used");
    }
    QByteArray key(KeyBytes, '\0');
    const bool ok = ::read(fd, key.data(), KeyBytes) == KeyBytes;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("the card key " + name.toStdString() + " is damaged");
    return key;
}

} // namespace

QString KeyFileName()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Stadivo/card.key");
}

bool IsSealed(const QString &Text) { return Text.startsWith(Mark); }

QString Reveal(const QString &Stored)
{
    if (!IsSealed(Stored))
        return Stored;
    // The result of Open can be ignored because it empties plain first and fills it only on
    // success.
    QString plain;
    Open(Stored, plain);
    return plain;
}

QString Seal(const QString &Plain)
{
    if (Plain.isEmpty())
        return QString();
    QByteArray key = Key();
    QByteArray plain = Plain.toUtf8();
    // One buffer holds nonce, ciphertext and tag in that order. GCM adds no padding, so a
    // 16-character ASCII text takes 12 + 16 + 16 = 44 bytes, or 60 base64 characters after the
    // mark.
    QByteArray out(NonceBytes + plain.size() + TagBytes, '\0');
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    // A nonce must not repeat under one key in GCM, so each call draws a new one; the same text
    // therefore seals differently each time.
    if (RAND_bytes(o, NonceBytes) != 1)
        throw std::runtime_error("no random bytes for sealing");
    TCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char *>(key.constData()), o) == 1 &&
              EVP_EncryptUpdate(ctx.get(), o + NonceBytes, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                                int(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.get(), o + NonceBytes + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagBytes, o + NonceBytes + plain.size()) == 1;
    Wipe(key);
    Wipe(plain);
    if (!ok)
        throw std::runtime_error("sealing failed");
    return Mark + QString::fromLatin1(out.toBase64());
}

bool Open(const QString &Sealed, QString &Plain)
{
    Plain.clear();
    if (Sealed.isEmpty())
        return true;
    if (!IsSealed(Sealed))
        return false;
    const QByteArray in = QByteArray::fromBase64(Sealed.mid(Mark.size()).toLatin1());
    if (in.size() < NonceBytes + TagBytes)
        return false;
    QByteArray key;
    try {
        // Key makes a new key when the file is gone, so an older text then fails at the tag check
        // and not here.
        key = Key();
    } catch (const std::exception &) {
        return false;
    }
    const auto *i = reinterpret_cast<const unsigned char *>(in.constData());
    const int n = int(in.size()) - NonceBytes - TagBytes;
    QByteArray plain(n, '\0');
    auto *p = reinterpret_cast<unsigned char *>(plain.data());
    TCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // Decrypted bytes reach plain before the final call checks the tag, so they are handed over
    // only when ok is true.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char *>(key.constData()), i) == 1 &&
              EVP_DecryptUpdate(ctx.get(), p, &len, i + NonceBytes, n) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagBytes,
                                  const_cast<unsigned char *>(i + NonceBytes + n)) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), p + len, &len) == 1;
    Wipe(key);
    if (ok)
        Plain = QString::fromUtf8(plain);
    Wipe(plain);
    return ok;
}

void Wipe(QString &Text)
{
    if (!Text.isEmpty() && !Text.isDetached())
        Text.detach();
    Text.fill(u'0');
    Text.clear();
}

void Wipe(QByteArray &Bytes)
{
    if (!Bytes.isEmpty())
        OPENSSL_cleanse(Bytes.data(), size_t(Bytes.size()));
    Bytes.clear();
}

} // namespace SecretBox

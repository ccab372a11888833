// Enciphering and deciphering of district directory files, and the answer
// in the flag file.
#include "tools/Sealbox3/Sealbox.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/shell/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sodium.h>

namespace kbseal {

namespace {

// The file: this magic, the key-derivation limits (two little-endian
// 64-bit numbers) and the salt, all authenticated with every piece; then
// the stream header and the pieces, each a ciphertext of up to kPiece bytes
// of the database; the last piece is marked final.
constexpr char kMagic[8] = {'K', 'B', 'D', 'B', 'E', '0', '0', '1'};
constexpr int kPiece = 64 * 1024;
constexpr int kPreamble = sizeof(kMagic) + 8 + 8 + crypto_pwhash_SALTBYTES;
constexpr int kCipherPiece = kPiece + crypto_secretstream_xchacha20poly1305_ABYTES;
const QString kCheckSum = QStringLiteral("Check sum failed");

// A derived key, wiped when it goes.
struct StreamKey {
    unsigned char bytes[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    ~StreamKey() { sodium_memzero(bytes, sizeof bytes); }
};

bool deriveKey(StreamKey& key, const QByteArray& passphrase, const unsigned char* salt, quint64 ops, quint64 mem)
{
    return crypto_pwhash(key.bytes, sizeof key.bytes, passphrase.constData(), quint64(passphrase.size()), salt, ops,
               size_t(mem), crypto_pwhash_ALG_ARGON2ID13)
        == 0;
}

QString encipher(QFile& in, kb::WholeFile& out, const QByteArray& passphrase)
{
    QByteArray preamble(kPreamble, '\0');
    auto* p = reinterpret_cast<unsigned char*>(preamble.data());
    memcpy(p, kMagic, sizeof kMagic);
    const quint64 ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const quint64 mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    qToLittleEndian(ops, p + 8);
    qToLittleEndian(mem, p + 16);
    unsigned char* salt = p + 24;
    randombytes_buf(salt, crypto_pwhash_SALTBYTES);
    StreamKey key;
    if (!deriveKey(key, passphrase, salt, ops, mem))
        return QStringLiteral("Not enough memory to derive the key");
    crypto_secretstream_xchacha20poly1305_state state;
    unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    crypto_secretstream_xchacha20poly1305_init_push(&state, header, key.bytes);
    if (out.write(preamble) != preamble.size()
        || out.write(reinterpret_cast<const char*>(header), sizeof header) != qint64(sizeof header))
        return QStringLiteral("Cannot write ") + out.path();
    QByteArray cipher(kCipherPiece, '\0');
    for (;;) {
        const QByteArray piece = in.read(kPiece);
        if (piece.isEmpty() && in.error() != QFile::NoError)
            return QStringLiteral("Cannot read ") + in.fileName();
        const bool last = in.atEnd();
        unsigned long long written = 0;
        crypto_secretstream_xchacha20poly1305_push(&state, reinterpret_cast<unsigned char*>(cipher.data()), &written,
            reinterpret_cast<const unsigned char*>(piece.constData()), quint64(piece.size()), p, kPreamble,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        if (out.write(cipher.constData(), qint64(written)) != qint64(written))
            return QStringLiteral("Cannot write ") + out.path();
        if (last)
            return {};
    }
}

QString decipher(QFile& in, kb::WholeFile& out, const QByteArray& passphrase)
{
    const QByteArray preamble = in.read(kPreamble);
    unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    if (preamble.size() != kPreamble || memcmp(preamble.constData(), kMagic, sizeof kMagic) != 0
        || in.read(reinterpret_cast<char*>(header), sizeof header) != qint64(sizeof header))
        return kCheckSum;
    const auto* p = reinterpret_cast<const unsigned char*>(preamble.constData());
    const quint64 ops = qFromLittleEndian<quint64>(p + 8);
    const quint64 mem = qFromLittleEndian<quint64>(p + 16);
    // Limits outside what this program writes are a damaged file, not a
    // reason to spend minutes or gigabytes.
    if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > crypto_pwhash_OPSLIMIT_MODERATE || mem < crypto_pwhash_MEMLIMIT_MIN
        || mem > crypto_pwhash_MEMLIMIT_MODERATE)
        return kCheckSum;
    StreamKey key;
    if (!deriveKey(key, passphrase, p + 24, ops, mem))
        return QStringLiteral("Not enough memory to derive the key");
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, header, key.bytes) != 0)
        return kCheckSum;
    QByteArray plain(kPiece, '\0');
    for (;;) {
        const QByteArray cipher = in.read(kCipherPiece);
        unsigned long long length = 0;
        unsigned char tag = 0;
        if (cipher.size() < crypto_secretstream_xchacha20poly1305_ABYTES
            || crypto_secretstream_xchacha20poly1305_pull(&state, reinterpret_cast<unsigned char*>(plain.data()),
                   &length, &tag, reinterpret_cast<const unsigned char*>(cipher.constData()), quint64(cipher.size()),
                   p, kPreamble)
                != 0)
            return kCheckSum;
        if (out.write(plain.constData(), qint64(length)) != qint64(length))
            return QStringLiteral("Cannot write ") + out.path();
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            return in.atEnd() ? QString() : kCheckSum;
    }
}

} // namespace

QString SealFile(const QString& folder, const QString& fileName, const QByteArray& key)
{
    if (sodium_init() < 0)
        return QStringLiteral("The cipher library cannot start");
    const QFileInfo named(fileName);
    const QString extension = named.suffix().toLower();
    if (fileName.contains(u'/') || fileName.contains(u'\\') || named.completeBaseName().isEmpty()
        || (extension != QStringLiteral("mdb") && extension != QStringLiteral("dbe")))
        return QStringLiteral("Not a directory file name: ") + fileName;
    if (key.isEmpty())
        return QStringLiteral("No key given");
    const bool enciphering = extension == QStringLiteral("mdb");
    QFile in(kb::ResolveFileName(QDir(folder).filePath(fileName)));
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read ") + fileName;
    const QString outName
        = named.completeBaseName().toLower() + (enciphering ? QStringLiteral(".dbe") : QStringLiteral(".mdb"));
    // The directory holds member data: whole or not at all, and the user's
    // alone from the start.
    kb::WholeFile out(kb::ResolveFileName(QDir(folder).filePath(outName)));
    if (!kb::skipErrors([&] { out.create(); }))
        return QStringLiteral("Cannot write ") + outName;
    const QString failure = enciphering ? encipher(in, out, key) : decipher(in, out, key);
    if (!failure.isEmpty())
        return failure;
    return kb::skipErrors([&] { out.commit(); }) ? QString() : QStringLiteral("Cannot write ") + outName;
}

int RunSealbox(const QString& folder, const QString& fileName, const QByteArray& key)
{
    const QString failure = SealFile(folder, fileName, key);
    kb::skipErrors([&] {
        kb::WriteWholeFile(QDir(folder).filePath(kFlagFile), failure.isEmpty() ? QByteArray("Y") : "N " + failure.toUtf8());
    });
    return failure.isEmpty() ? 0 : 1;
}

} // namespace kbseal

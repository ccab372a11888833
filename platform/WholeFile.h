#pragma once

// Files written whole or not at all: every file the programs write in one go
// (exports, exchange and upload files, merit-mark files, printed PDFs) is
// written under a temporary name beside its target, flushed, synced and
// checked byte for byte, and only then renamed over the target. A full disk or
// a kill part way leaves the old file as it was. The temporary file is created
// with its final mode, so a file of member data is never readable by others,
// not even for a moment.

#include <QFileDevice>
#include <QIODevice>
#include <QString>

namespace kb {

// The mode of every file that carries member data or a password.
inline constexpr QFileDevice::Permissions OwnerOnly {QFileDevice::ReadOwner | QFileDevice::WriteOwner};

// One file being written. Write through write() or through the device (a
// stream, a PDF writer); the first failed write is kept, later ones are
// refused, and finish() reports it.
class WholeFile : public QIODevice {
public:
    // `source` names the caller in the errors.
    explicit WholeFile(QString path, QFileDevice::Permissions mode = OwnerOnly, QString source = {});
    // A file neither committed nor discarded is discarded.
    ~WholeFile() override;

    const QString& path() const { return path_; }

    // Creates the temporary file; error 75 when the folder cannot take it.
    void create();
    // Error 61 when the bytes cannot all be written.
    void put(const QByteArray& bytes);
    // Writes the content of the file `from`; error 53 when it cannot be read.
    void putContentOf(const QString& from);
    // Writes out what is buffered, syncs the file to disk and checks that it
    // holds every byte written; error 61 when not (the file is discarded).
    // The target is not touched yet.
    void finish();
    // Finishes (when not yet done) and renames the file over the target;
    // error 75 when the rename fails (the target stays as it was).
    void commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool drain();
    [[noreturn]] void fail(long number, const QString& what);

    QString path_;
    QString temporary_;
    QFileDevice::Permissions mode_;
    QString source_;
    int fd_ = -1;
    QByteArray buffer_;
    qint64 written_ = 0;
    int failure_ = 0; // errno of the first failed write
    bool finished_ = false;
};

// The name of the file whose temporary is the file named `name` (a name
// without folder: ".DBGWS.bak.keelbook-Ab3xYz" for "DBGWS.bak"); empty when
// `name` is no temporary of a WholeFile.
QString WholeFileTarget(const QString& name);

// Makes `folder`, and each missing folder above it, the user's alone (0700)
// from its creation; a folder that exists keeps its mode. False when it
// cannot be made.
bool MakeOwnerOnlyFolder(const QString& folder);

// Makes a rename in `folder` last through a power failure.
void SyncFolder(const QString& folder);

// Writes `bytes` as the whole content of `path`.
void WriteWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions mode = OwnerOnly,
    const QString& source = {});

// Copies the file `from` over `to` whole: `to` is replaced only once the copy
// is complete. Error 53 when `from` cannot be read.
void CopyWholeFile(const QString& from, const QString& to, QFileDevice::Permissions mode = OwnerOnly,
    const QString& source = {});

} // namespace kb

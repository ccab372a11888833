#pragma once

// The journal that a program stopped during a commit into an earlier file
// leaves beside it: played back into whatever file has that name at its
// next open, it writes the earlier file's pages over it.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace addintest {

// Writes beside `database` a journal holding every page of `earlier`, as
// the engine writes one (header, then page number, page and checksum).
// Without `synced` its header is zeroed, as the engine leaves it until the
// commit syncs the journal: what a stop at the journal's first writes leaves,
// which no open plays back.
inline void writeStaleJournal(const QString& database, const QString& earlier, bool synced = true)
{
    QFile in(earlier);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray pages = in.readAll();
    quint32 pageSize = (quint32(uchar(pages[16])) << 8) | uchar(pages[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 count = quint32(pages.size()) / pageSize;
    const quint32 nonce = 0x5eed1234;
    const quint32 sector = 512;
    QByteArray journal;
    const auto put = [&](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        journal.append(bytes, 4);
    };
    if (synced)
        journal.append("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    else
        journal.append(8, '\0');
    for (quint32 v : {synced ? count : 0, nonce, count, sector, pageSize})
        put(v);
    journal.append(QByteArray(int(sector) - int(journal.size()), '\0'));
    for (quint32 p = 0; p < count; ++p) {
        const QByteArray page = pages.mid(qsizetype(p) * pageSize, pageSize);
        put(p + 1);
        journal.append(page);
        quint32 sum = nonce;
        for (int i = int(pageSize) - 200; i > 0; i -= 200)
            sum += uchar(page[i]);
        put(sum);
    }
    QFile out(database + QStringLiteral("-journal"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(journal), journal.size());
}

} // namespace addintest

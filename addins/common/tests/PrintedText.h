#pragma once

// For the add-ins' printing tests: texts of numbered words, so that a word
// lost or doubled at a page break shows, and the texts of one printed page.

#include "platform/print/SurfaceRecording.h"

#include <QStringList>

namespace addintest {

// The words "w<from>" to "w<from + count - 1>", each once.
inline QString numberedWords(int from, int count)
{
    QStringList words;
    for (int i = from; i < from + count; ++i)
        words << QStringLiteral("w%1").arg(i);
    return words.join(u' ');
}

// The texts drawn on page `n` of a recording, in drawing order.
inline QStringList pageTexts(const kb::SurfaceRecording& rec, int n)
{
    QStringList texts;
    for (const kb::RecordedOp& op : rec.texts(n))
        texts << op.Text;
    return texts;
}

} // namespace addintest

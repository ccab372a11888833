#include "platform/jet/JetFunctions.h"

#include <array>

// Jet's general sort order for text, used by the JETTEXT collation and by
// the layer's own comparisons. Rosters are read in this order, so "Émile"
// sorts among the E's and "O'Brien" after "Oakley".
namespace jet {

namespace {

// Hyphens and apostrophes do not separate names at first ("Smith-Jones"
// sorts with "Smithjones"); they only break ties.
bool skippedAtFirst(char16_t c)
{
    return c == u'-' || c == u'\'';
}

char16_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return QChar(c).toCaseFolded().unicode();
}

// The letter a character sorts with at first: without its accents, case
// folded ("É" sorts as "e").
char16_t baseLetter(char16_t c)
{
    if (c < 0x80)
        return folded(c);
    // The accented Latin letters, looked up once.
    static const auto latin = [] {
        std::array<char16_t, 0x250> table {};
        for (char16_t i = 0; i < table.size(); ++i) {
            QChar base(i);
            while (base.decompositionTag() == QChar::Canonical)
                base = base.decomposition().at(0);
            table[i] = QChar(base).toCaseFolded().unicode();
        }
        return table;
    }();
    if (c < latin.size())
        return latin[c];
    QChar base(c);
    while (base.decompositionTag() == QChar::Canonical)
        base = base.decomposition().at(0);
    return base.toCaseFolded().unicode();
}

// Compares two texts by one level of the order: the weight of each
// character, with or without the characters skipped at first.
template<class Text, class Weight> int compareLevel(const Text& a, const Text& b, bool skip, Weight weight)
{
    qsizetype i = 0, j = 0;
    for (;; ++i, ++j) {
        if (skip) {
            while (i < a.size() && skippedAtFirst(a[i]))
                ++i;
            while (j < b.size() && skippedAtFirst(b[j]))
                ++j;
        }
        const bool endA = i == a.size(), endB = j == b.size();
        if (endA || endB)
            return endA == endB ? 0 : (endA ? -1 : 1);
        const char16_t x = weight(a[i]), y = weight(b[j]);
        if (x != y)
            return x < y ? -1 : 1;
    }
}

// Letters first, then accents, then hyphens and apostrophes; case and
// trailing blanks never count, so texts equal as Jet compares them (and
// only those) give 0.
template<class Text> int compareLevels(const Text& a, const Text& b)
{
    if (const int letters = compareLevel(a, b, true, baseLetter))
        return letters;
    if (const int accents = compareLevel(a, b, true, folded))
        return accents;
    return compareLevel(a, b, false, folded);
}

template<class Text> Text withoutTrailingBlanks(Text text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.first(n);
}

// A text as its UTF-16 units.
struct WideText {
    QStringView text;
    qsizetype size() const { return text.size(); }
    char16_t operator[](qsizetype i) const { return text[i].unicode(); }
    WideText first(qsizetype n) const { return {text.first(n)}; }
};

// UTF-8 bytes read as characters, for ASCII texts only.
struct AsciiText {
    const unsigned char* bytes;
    qsizetype length;
    qsizetype size() const { return length; }
    char16_t operator[](qsizetype i) const { return bytes[i]; }
    AsciiText first(qsizetype n) const { return {bytes, n}; }
};

bool isAscii(const unsigned char* bytes, int length)
{
    for (int i = 0; i < length; ++i)
        if (bytes[i] & 0x80)
            return false;
    return true;
}

} // namespace

int compareJetText(const QString& a, const QString& b)
{
    return compareLevels(withoutTrailingBlanks(WideText {a}), withoutTrailingBlanks(WideText {b}));
}

int compareJetTextUtf8(const char* a, int la, const char* b, int lb)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    if (isAscii(x, la) && isAscii(y, lb))
        return compareLevels(
            withoutTrailingBlanks(AsciiText {x, la}), withoutTrailingBlanks(AsciiText {y, lb}));
    return compareJetText(QString::fromUtf8(a, la), QString::fromUtf8(b, lb));
}

} // namespace jet

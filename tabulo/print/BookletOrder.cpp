// Booklet page order (BookletOrder.h).
#include "tabulo/print/BookletOrder.h"

namespace tabulo {

BookletPages MakeBooklet(int pages, int bodyPages, bool blankCover)
{
    BookletPages b;
    b.BodyPages = bodyPages;
    b.BlankCover = blankCover;
    // With a blank cover the smallest multiple of 4 above the count, so the
    // cover has its slot; else the count rounded up to one.
    b.PageCount = blankCover ? (pages / 4 + 1) * 4 : (pages + 3) / 4 * 4;
    b.TurnPage = blankCover ? b.PageCount / 2 : b.PageCount / 2 + 1;
    return b;
}

int BookletPages::Next(int a) const
{
    const int t = PageCount;
    if (!BlankCover) {
        if (a == TurnPage)
            return a;
        if (a == 0)
            return t;
        if (a % 2 == 0)
            return t - a + 1;
        return a >= t / 2 ? a - 1 : a + 1;
    }
    if (a == 0)
        return t - 1;
    if (a % 2 == 0)
        return a >= t / 2 ? a - 1 : a + 1;
    if (a == BodyPages)
        return 0;
    return t - a == 1 ? t : t - a - 1;
}

int BookletPages::Previous(int a) const
{
    const int t = PageCount;
    if (!BlankCover) {
        if (a == t)
            return a;
        if (a % 2 == 1)
            return t - a + 1;
        return a > t / 2 ? a + 1 : a - 1;
    }
    if (a + 1 == t)
        return a;
    if (a % 2 == 0)
        return t - a - 1;
    return a >= t / 2 ? a + 1 : a - 1;
}

int BookletPages::Partner(int a) const
{
    if (!BlankCover)
        return a % 2 == 0 ? a : PageCount - a + 1;
    return a % 2 == 1 ? a : PageCount - a - 1;
}

} // namespace tabulo

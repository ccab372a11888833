#pragma once

// The order in which a booklet's pages meet on the sheets: the sheet side of
// a page holds its partner on the left half and the next page in booklet
// order on the right half, so that the folded sheets read 1, 2, 3... Page 0
// means there is no such page. Without a booklet pages simply follow.

namespace tabulo {

struct BookletPages {
    int PageCount = 0; // T, a multiple of 4 in a booklet
    int TurnPage = 0; // where the order turns
    int BodyPages = 0;
    bool BlankCover = false;

    int Next(int page) const;
    int Previous(int page) const;
    int Partner(int page) const;
};

// The booklet's pages for `pages` pages to show: the page count rounded up to
// a multiple of 4 (past it, with a blank cover, for the cover's slot) and the
// turn page.
BookletPages MakeBooklet(int pages, int bodyPages, bool blankCover);

} // namespace tabulo

#pragma once

#include <QString>

class QWidget;

namespace kb {

// Help commands by their published numbers.
enum HelpCommand : long {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_DISPLAY_SEARCH = 3,
    HH_HELP_CONTEXT = 15,
};

// A help file such as ".../Keelbook.chm" is the folder ".../Keelbook.help/"
// of HTML pages, with "map.txt" holding one "context=page.html" per line
// ("#" starts a comment). The folder is looked for beside the named file,
// then in the program's folder.

// The page of a context number (HH_HELP_CONTEXT), or of the folder's
// "index.html" (the other commands); "" when there is none.
QString HelpPage(const QString& helpFile, long command, long context);

// Opens that page in the default browser. Returns 1 when a page was opened,
// 0 when not. A help file whose map is missing, or a context without a page,
// fails silently and is remembered: it is not looked up again in this run.
// A location may carry a window name after ">", which is ignored.
long HtmlHelp(QWidget* parent, const QString& location, long command, long context);

} // namespace kb

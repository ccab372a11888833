#pragma once

// What both report windows share: the digit entry of their date boxes, the
// activity text box with its pending name, and the file commands and the
// unload around the report database in use. Each window passes in what is
// its own (its save procedure, its archive prefix, its texts).

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QEvent;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace kbaddin {

// A date text as the report windows show and store it ("Sep 1, 2016");
// empty for an invalid date.
QString ShowDate(const QDate& date);
// Typed digits (4 to 6) as a date, the two-digit year within fifty years of
// today's (FullYear); invalid for any other count or no calendar date.
QDate DateOfDigits(const QString& digits);

// The date boxes of a report window: each shows its date as "mmm d, yyyy"
// and, while it has the focus, its digits "mmddyy". Enter commits the
// digits and moves to the find box, Escape goes back to the digits the box
// showed on entry; leaving with fewer than six digits keeps the old date,
// and so does leaving with the digits of entry untouched: a box left with
// nothing typed keeps the date it showed. Typed and pasted keys pass the
// digit filter; at most six digits stay. An entry begins with the caret at
// the end of the digits, also when a click began it.
class DateBoxes : public QObject {
public:
    DateBoxes(QWidget* findBox, QObject* parent);

    // A box and the report value it shows and stores; `afterLeave` runs
    // whenever the box loses the focus (the From box recomputes the year),
    // `afterKey` after every key typed in it (the To box sets the menus).
    void add(QLineEdit* box, QString* value, std::function<void()> afterLeave = {},
        std::function<void()> afterKey = {});
    bool InEntry(QLineEdit* box) const;

    void GotFocus(QLineEdit* box);
    void KeyPress(QLineEdit* box, int& KeyAscii);
    void KeyUp(QLineEdit* box);
    void LostFocus(QLineEdit* box);

    // Stores the digits of a box in entry as its focus loss does; a box
    // that keeps the focus goes on in entry from the date stored.
    void StorePending();
    // Before a reload writes the values: every entry ends, storing
    // nothing, so that no digits of the report before are read into the
    // one loaded.
    void EndEntry();
    // Shows every box's value; the box with the focus goes into entry from
    // it, as when it gains the focus.
    void ShowValues();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        QString* Value = nullptr;
        std::function<void()> AfterLeave;
        std::function<void()> AfterKey;
        bool Entry = false;
        // What the box showed when its entry began, and its digits (the
        // text Escape brings back).
        QString Shown;
        QString Undo;
        // The entry began with a click, whose press would put the caret
        // where the mouse landed.
        bool Clicked = false;
    };
    void beginEntry(QLineEdit* box);
    void finishEntry(QLineEdit* box, QString digits);
    QWidget* findBox_;
    std::map<QLineEdit*, Box> boxes_;
};

// The activity text box shared by the report window's topics.
struct ActivityEntry {
    // Set while the text box has been given the focus; cleared when the
    // user turns to the grid or a section.
    bool Editing = false;
    // The topic the box shows; none after a reload, until one is chosen.
    static constexpr int kNoTopic = -1;
    int Topic = 0;
    // A name put on the clipboard by Add, to be pasted where the caret was.
    QString PendingName;
    int SavedCaret = 0;

    void GotFocus(QPlainTextEdit* box);
    // Stores the box's text, line ends at its end removed and trimmed, as
    // the topic's text.
    void LostFocus(QPlainTextEdit* box, QString& topicText);
};

// Clears an option button of an exclusive group without choosing another.
void ClearOption(QRadioButton* option);

// The window-level keys of a report window, seen before the control with
// the focus: a typed double quote becomes an apostrophe, F1 shows the
// window's help topic. True when the key was handled.
bool WindowKey(QObject* watched, QEvent* event, QWidget* window);

// The report database in use is an archive, not this year's report.
bool ArchiveInUse();

// "Save Current Changes": saves with the program's save procedure and
// copies the report database over its backup. False (told) when either
// failed.
bool SaveCurrentChanges(const std::function<bool()>& save);
// "Abandon Current Changes": copies the backup over the report database in
// use. False (told) when there is no backup or the copy failed.
bool RevertToBackup();
// "Archive K-5xx Form": the archive file's full path, after saving and
// copying the report database in use there; empty when stopped or told.
// `fromBox` and `toBox` get the focus when their date is missing.
QString ArchiveReport(const QString& prefix, const std::function<bool()>& save, QLineEdit* fromBox, QLineEdit* toBox);
// "Replace Current With Archive": copies the archive in use and its backup
// (the archive itself when it has none) over this year's report and backup,
// as one pair (see ReportPair.h), so that a failure or a stop never leaves a
// report with another's backup (a failure is told); the pair becomes the one
// in use again, its backup renewed from the report as opened, and the
// archive's backup goes.
bool ReplaceCurrentWithArchive();
// "Close Archive": saves into the archive, drops its backup and makes this
// year's report the one in use again, its backup renewed from it as opened.
// When the save failed the user may stay with the archive (false).
bool CloseArchive(const std::function<bool()>& save);

// "Submit Report Via Website": needs the submitting officer's e-mail and
// the updater password (told when missing: without a keyring the password
// cannot reach the add-in) and an https submission page (told otherwise);
// saves, writes the upload file and opens the submission address in the
// browser. The address holds the password: it is never shown or logged.
void SubmitReport(const QString& orgNum, const std::function<bool()>& save, const std::function<bool()>& writeUpload);
// SubmitURL (on the installation's site when it names no host) followed by
// the query, every value encoded as a web form sends it, so that "&", "#"
// or "=" in a value cannot change what the site receives.
QString ReportSubmissionAddress(const QString& orgNum);

// "Spell Check" on the activity text shown.
void SpellCheckActivity(QPlainTextEdit* box, QWidget* parent);

// The unload's saving steps: save, refresh the backup. When a step fails and
// `userClose` is set, tells it and asks whether to close all the same (true:
// close); at the end of a session it tells and closes.
bool SaveBeforeClosing(const std::function<bool()>& save, bool userClose);

} // namespace kbaddin

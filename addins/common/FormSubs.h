#pragma once

// Small procedures both add-ins share: cutting a delimited text, a member's
// printed name, the data folder that completes the add-in's file paths, the
// key filters of the report windows' boxes, the member-name list and its
// find, and typed digits turned into a date.

#include <QString>
#include <vector>

class QComboBox;
class QWidget;

namespace kbaddin {

// The index-th piece (1-based) of text cut at delimiter; an index of 0 is
// taken as 1 (and set so). The last piece needs no closing delimiter; a
// piece past the end is empty.
QString GetField(const QString& text, const QString& delimiter, int& index);

// Rank, a blank, First, a blank and Last, then ", " and Grade when there is
// one. An empty Rank leaves the leading blank.
QString MakeFullName(const QString& last, const QString& first, const QString& grade, const QString& rank);

// Reads the main program's DataPath (application "Keelbookv3", section
// "Startup"). Empty: false, nothing changed. Otherwise sets gDataFolder to
// it and "Keelbookv3/", puts the data folder in front of gPrimaryDBPath and
// gRefDBPath, sets gUploadPath to the data folder and gUploadFileName, and
// returns true.
bool GetDataFolder();

// The entry of a name list (in alphabetical order) to select for a typed
// beginning: the first entry that begins with it, else the one before the
// first entry with a later first letter, else the last; -1 for an empty
// text or list.
int FindInCombo(QComboBox* combo, const QString& text);

// Key filters of the report windows: each gets the typed character code and
// sets it to 0 to drop the key. Enter is dropped and the focus moves on from
// `box` as a Tab does (KeyCertChar in an empty box drops it and stays).
void KeyEnterTab(int& keyAscii, QWidget* box);
// Letters (upper-cased) and Backspace.
void KeyUpper(int& keyAscii, QWidget* box);
// Digits and Backspace.
void KeyDigits(int& keyAscii, QWidget* box);
// A certificate number: in an empty box W or A-F (upper-cased), then digits.
void KeyCertChar(int& keyAscii, const QString& boxText, QWidget* box);

// Fills the combo box with the members of gMembersRS ("Last, First", and in
// a district database the member's squadron code) and memIds with their
// Mem_ID, entry n at position n + 1 and 0 at position 0; selects the first
// entry. Without members both stay as they were.
void FillNameCombo(std::vector<long>& memIds, QComboBox* combo);

// The digits of a text, trimmed.
void DigitsOnly(QString& text);
// Typed digits as "mm/dd/yy": 4 digits m d yy, 5 digits m dd yy, 6 digits
// mm dd yy (only the first six count); any other count gives empty text.
void DigitsToDate(QString& text);

// Whether the spelling check can run (its dictionary opens); the report
// windows disable "Spell Check" without it.
bool IsWord();

// A numeric value of a column as the runtime reads it: a text by its
// leading number (kb::Val), Null and text that begins with none give 0.
double NumberOf(const QVariant& value);

// A column's value as trimmed text; Null gives empty text.
QString TextOf(const QVariant& value);

} // namespace kbaddin

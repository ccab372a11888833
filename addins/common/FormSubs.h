#pragma once

// Small procedures both add-ins share: cutting a delimited text, a member's
// printed name, and the data folder that completes the add-in's file paths.

#include <QString>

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

// A numeric value of a column as the runtime reads it: Null and text that
// is not a number give 0.
double NumberOf(const QVariant& value);

// A column's value as trimmed text; Null gives empty text.
QString TextOf(const QVariant& value);

} // namespace kbaddin

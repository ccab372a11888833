#pragma once

#include <QString>

namespace kb {

// Filters that a form's KeyPress handler runs on the typed character code.
// Each changes the code in place; 0 cancels the key.

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;

// Digits and backspace pass; letters become upper case; the rest is cancelled.
void KeyUpperAlnum(int& keyAscii);

// Backspace passes; letters become upper case; the rest (digits too) is cancelled.
void KeyUpper(int& keyAscii);

// Digits and backspace pass, "-" only when allowMinus; the rest is cancelled.
void KeyDigits(int& keyAscii, bool allowMinus);

// Digits, backspace and "-" pass; "." only when the box has none yet.
void KeyDecimal(const QString& boxText, int& keyAscii);

// A certificate number: one letter A-F or W (or the prefix "AP"), then digits.
// Judged on the box's text before the key.
void KeyCertChar(int& keyAscii, const QString& boxText);

// Cancels punctuation (33-47, 58-63, 91-93, 123-125) and Enter, as a field
// name may not hold them.
void KeyNoPunct(int& keyAscii);

// A double quote becomes an apostrophe.
void KeyNoDoubleQuote(int& keyAscii);

} // namespace kb

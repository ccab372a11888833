#pragma once

#include <functional>

class QLineEdit;

namespace kb {

// A form's KeyPress handler: gets each character code by reference; setting
// it to 0 cancels the key, another code replaces it. Backspace is 8, Enter 13.
using KeyFilter = std::function<void(int& keyAscii)>;

// Runs the filter on every key typed into the box and on every character
// pasted into it (keyboard or context menu), so that pasting cannot bring in
// what typing would refuse. Dropping text on the box is turned off. Installing
// again replaces the filter; an empty filter removes it.
void setKeyFilter(QLineEdit* box, KeyFilter filter);

} // namespace kb

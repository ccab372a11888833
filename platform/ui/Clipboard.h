#pragma once

#include <QString>

namespace kb::Clipboard {

void Clear();
void SetText(const QString& text);
QString GetText();

} // namespace kb::Clipboard

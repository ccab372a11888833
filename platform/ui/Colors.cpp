#include "platform/ui/Colors.h"

#include "platform/Error.h"

#include <QGuiApplication>
#include <QPalette>

namespace kb {

namespace {

constexpr long systemFlag = 0x80000000;

struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Index = the system colour's number (the low byte of 0x800000nn).
constexpr SystemColor systemColors[] = {
    {QPalette::Active, QPalette::Button}, // scroll bars
    {QPalette::Active, QPalette::Window}, // desktop
    {QPalette::Active, QPalette::Highlight}, // active title bar
    {QPalette::Inactive, QPalette::Mid}, // inactive title bar
    {QPalette::Active, QPalette::Window}, // menu bar
    {QPalette::Active, QPalette::Base}, // window background
    {QPalette::Active, QPalette::Shadow}, // window frame
    {QPalette::Active, QPalette::WindowText}, // menu text
    {QPalette::Active, QPalette::Text}, // window text
    {QPalette::Active, QPalette::HighlightedText}, // title bar text
    {QPalette::Active, QPalette::Mid}, // active border
    {QPalette::Inactive, QPalette::Mid}, // inactive border
    {QPalette::Active, QPalette::Dark}, // application workspace
    {QPalette::Active, QPalette::Highlight}, // highlight
    {QPalette::Active, QPalette::HighlightedText}, // highlight text
    {QPalette::Active, QPalette::Button}, // button face
    {QPalette::Active, QPalette::Dark}, // button shadow
    {QPalette::Disabled, QPalette::Text}, // gray text
    {QPalette::Active, QPalette::ButtonText}, // button text
    {QPalette::Inactive, QPalette::ButtonText}, // inactive title bar text
    {QPalette::Active, QPalette::Light}, // 3D highlight
    {QPalette::Active, QPalette::Shadow}, // 3D dark shadow
    {QPalette::Active, QPalette::Midlight}, // 3D light
    {QPalette::Active, QPalette::ToolTipText}, // info text
    {QPalette::Active, QPalette::ToolTipBase}, // info background
};

[[noreturn]] void invalidColor()
{
    throw Error(380, QStringLiteral("Invalid property value"), QStringLiteral("Colors"));
}

} // namespace

long RGB(int red, int green, int blue)
{
    return static_cast<long>(red & 0xFF) | (static_cast<long>(green & 0xFF) << 8)
        | (static_cast<long>(blue & 0xFF) << 16);
}

QColor colorFromNumber(long number)
{
    if (number >= 0 && number <= 0xFFFFFF)
        return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
    const long index = number - systemFlag;
    if (index < 0 || index >= static_cast<long>(std::size(systemColors)))
        invalidColor();
    const SystemColor& sc = systemColors[index];
    return QGuiApplication::palette().color(sc.group, sc.role);
}

long numberFromColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

} // namespace kb

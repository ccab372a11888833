// kbtest::layoutFaults: reads a shown window's controls the way a person
// looks at its picture, and lists what is clipped or covered, so that a form
// laid out badly fails its test and not only the eye.
#include "testsupport/KbTest.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

namespace kbtest {

namespace {

// The object name comes first, except the qt_ names Qt gives its own inner widgets. Otherwise the
// class name stands with the start of the text: an unnamed button reading Save becomes QPushButton
// "Save", and one without text just QPushButton.
QString nameOf(const QWidget* control)
{
    if (!control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_")))
        return control->objectName();
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(control))
        text = label->text();
    else if (const auto* box = qobject_cast<const QGroupBox*>(control))
        text = box->title();
    const QString kind = QString::fromLatin1(control->metaObject()->className());
    return text.isEmpty() ? kind : QStringLiteral("%1 \"%2\"").arg(kind, text.left(30));
}

// Walks up from the control, putting each name in front, so the path reads from the window down,
// like Form/address/street. The loop stops short of the window, whose name is added once after it;
// this also holds when the control is the window itself.
QString pathOf(const QWidget* control, const QWidget& window)
{
    QStringList names;
    for (const QWidget* w = control; w && w != &window; w = w->parentWidget())
        names.prepend(nameOf(w));
    names.prepend(nameOf(&window));
    return names.join(QLatin1Char('/'));
}

// Controls whose children are their own parts (a combo box's button, a
// grid's scroll bars): looked at as one piece.
bool isWhole(const QWidget* control)
{
    // A QScrollArea is a QAbstractScrollArea too, so it has to be let through before the test
    // below; otherwise the form inside it would not be looked into.
    if (qobject_cast<const QScrollArea*>(control))
        return false;
    return qobject_cast<const QAbstractScrollArea*>(control) || qobject_cast<const QComboBox*>(control)
        || qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QLineEdit*>(control)
        || qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLabel*>(control)
        || qobject_cast<const QTabBar*>(control) || qobject_cast<const QMenuBar*>(control);
}

QList<const QWidget*> shownChildren(const QWidget* parent)
{
    QList<const QWidget*> children;
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        // Child windows such as dialogs are placed on the screen and not in the parent, so their
        // geometry cannot be compared with that of siblings.
        if (child && !child->isWindow() && child->isVisible() && !child->size().isEmpty())
            children.append(child);
    }
    return children;
}

QSize textSize(const QFontMetrics& metrics, const QString& text)
{
    // With this flag the ampersand of a mnemonic takes no room: "&Save" is measured as "Save".
    // Line breaks in the text count as new lines.
    return metrics.size(Qt::TextShowMnemonic, text);
}

// Gives at most one fault, width before height. Text of 120 px in a room of 100 px is a fault;
// text of exactly 100 px fits.
QString sizeFault(const QString& what, QSize text, QRect room)
{
    if (text.width() > room.width())
        return QStringLiteral("%1 is %2 px wide in %3 px").arg(what).arg(text.width()).arg(room.width());
    if (text.height() > room.height())
        return QStringLiteral("%1 is %2 px high in %3 px").arg(what).arg(text.height()).arg(room.height());
    return {};
}

QString labelFault(const QLabel* label)
{
    const QString text = label->text();
    if (text.isEmpty())
        return {};
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // An indent below zero means that QLabel works it out itself, and it is not counted here. With
    // a contents width of 100, a margin of 4 and an indent of 10, the room is 100 - 8 - 10 = 82
    // px.
    if (label->indent() > 0)
        room.adjust(label->indent(), 0, 0, 0);
    // AutoText is decided by the same Qt function that QLabel uses, so markup is not measured as
    // plain characters.
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // A text document has a margin of its own by default, which would make fitting text look
        // too large.
        document.setDocumentMargin(0);
        document.setHtml(text);
        // Without a text width the document keeps each paragraph on one line and shows its natural
        // width. With one, lines break at the room's width and excess text shows up as height.
        if (label->wordWrap())
            document.setTextWidth(room.width());
        const QSize size = document.size().toSize();
        return sizeFault(QStringLiteral("its text"), size, room);
    }
    if (label->wordWrap()) {
        // The rectangle returned is not cut to the room: lines that do not fit make it higher than
        // the room, which sizeFault then reports.
        const QRect needed = label->fontMetrics().boundingRect(room, Qt::TextWordWrap, text);
        return sizeFault(QStringLiteral("its text"), needed.size(), room);
    }
    return sizeFault(QStringLiteral("its text"), textSize(label->fontMetrics(), text), room);
}

QString buttonFault(const QAbstractButton* button)
{
    const QString text = button->text();
    if (text.isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // The style knows how much of the button is left for its contents; check boxes and radio
    // buttons lose the part their indicator takes, so they ask for their own element. Tool buttons
    // that show text are measured in a push button's room.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {};
    }
    const QRect room = button->style()->subElementRect(contents, &option, button);
    QSize size = textSize(button->fontMetrics(), text);
    // The icon and a 4 px gap share the room with the caption: a 60 px caption beside a 16 px icon
    // needs 80 px.
    if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
        size.rwidth() += button->iconSize().width() + 4;
    return sizeFault(QStringLiteral("its caption"), size, room);
}

QString titleFault(const QGroupBox* box)
{
    if (box->title().isEmpty())
        return {};
    const QSize text = textSize(box->fontMetrics(), box->title());
    // The title needs 8 px more than its text, but the message gives the bare numbers: a 95 px
    // title in a 100 px box is a fault (103 > 100) and reads "95 px wide in 100 px".
    if (text.width() + 8 > box->width())
        return QStringLiteral("its title is %1 px wide in %2 px").arg(text.width()).arg(box->width());
    return {};
}

// The strip of a group box that its title takes.
QRect titleArea(const QGroupBox* box)
{
    if (box->title().isEmpty())
        return {};
    // QGroupBox keeps initStyleOption protected, so the option is filled field by field.
    // Alignment, flatness and the check box can all move the place where the style puts the title.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    QRect area = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The check box belongs to the title strip, so a control covering either one counts.
    if (box->isCheckable())
        area |= box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    return area;
}

// Adds at most one line per control; controls of other kinds add nothing.
void textFaults(const QWidget* control, const QWidget& window, QStringList& faults)
{
    QString fault;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        fault = labelFault(label);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        fault = buttonFault(button);
    else if (const auto* box = qobject_cast<const QGroupBox*>(control))
        fault = titleFault(box);
    if (!fault.isEmpty())
        faults.append(QStringLiteral("%1: %2").arg(pathOf(control, window), fault));
}

// Goes down the tree depth first, adding to the one shared list. A child's geometry is in its
// parent's coordinates, so it compares directly with the parent's rect, the title strip and its
// siblings; the window is passed along only for naming.
void lookAt(const QWidget* parent, const QWidget& window, const QList<const QWidget*>& laidOver, QStringList& faults)
{
    if (const auto* scroll = qobject_cast<const QScrollArea*>(parent)) {
        // The scrolled widget may be larger than its view: that is what scrolling is for.
        if (scroll->widget() && scroll->widget()->isVisible())
            lookAt(scroll->widget(), window, laidOver, faults);
        return;
    }
    const QList<const QWidget*> children = shownChildren(parent);
    const auto* box = qobject_cast<const QGroupBox*>(parent);
    const QRect title = box ? titleArea(box) : QRect();
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget* child = children[i];
        const QRect place = child->geometry();
        // In a parent 100 px wide, a child at x 90 may be 10 px wide (pixels 90 to 99); at 20 px
        // it ends at 109 and is reported.
        if (!parent->rect().contains(place))
            faults.append(QStringLiteral("%1 reaches outside its parent (%2,%3 %4x%5 in %6x%7)")
                              .arg(pathOf(child, window))
                              .arg(place.x())
                              .arg(place.y())
                              .arg(place.width())
                              .arg(place.height())
                              .arg(parent->width())
                              .arg(parent->height()));
        // The title is an invalid rectangle when the parent is no group box or has no title.
        if (title.isValid() && place.intersects(title))
            faults.append(QStringLiteral("%1 covers the title of its group box").arg(pathOf(child, window)));
        // Starting after i looks at each pair once: three children give 0-1, 0-2 and 1-2.
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QWidget* other = children[j];
            // Being listed excuses a control from overlaps alone; the checks against parent and
            // title above still apply to it.
            if (laidOver.contains(child) || laidOver.contains(other))
                continue;
            if (place.intersects(other->geometry()))
                faults.append(QStringLiteral("%1 overlaps %2").arg(pathOf(child, window), nameOf(other)));
        }
        // Comes before the isWhole test, since labels and buttons are not gone into but their text
        // still has to be measured.
        textFaults(child, window, faults);
        if (!isWhole(child))
            lookAt(child, window, laidOver, faults);
    }
}

} // namespace

QStringList layoutFaults(const QWidget& window, const QList<const QWidget*>& laidOver)
{
    // No child of a hidden window is visible, so the walk would find nothing and the form would
    // pass as faultless.
    if (!window.isVisible())
        return { QStringLiteral("%1 is not shown").arg(nameOf(&window)) };
    QStringList faults;
    lookAt(&window, window, laidOver, faults);
    return faults;
}

} // namespace kbtest

/*
 * Puts a filter between a line edit and its input. The event filter sends each key that yields one
 * character through keyPress and swaps the context menu's paste entry for paste(), which tests the
 * clipboard character by character. Returning true from eventFilter keeps an event from the box.
 * setKeyFilter keeps a single filter object per box; it is a child of the box and is deleted with
 * it.
 */
#include "platform/ui/KeyFilter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace kb {

namespace {

constexpr int backspace = 8;
constexpr int enter = 13;

class KeyFilterObject : public QObject {
public:
    KeyFilterObject(QLineEdit* box, KeyFilter filter)
        : QObject(box)
        , box_(box)
        , filter_(std::move(filter))
    {
        setObjectName(QStringLiteral("kbKeyFilter"));
    }

    void setFilter(KeyFilter filter) { filter_ = std::move(filter); }

    void paste()
    {
        // The filter judges all characters before the box changes; the accepted ones then go in
        // with one insert.
        QString accepted;
        for (QChar c : QGuiApplication::clipboard()->text()) {
            int code = c.unicode();
            filter_(code);
            if (code > 0 && code != backspace && code != enter)
                accepted += QChar(code);
        }
        if (!accepted.isEmpty())
            box_->insert(accepted);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::ContextMenu) {
            contextMenu(static_cast<QContextMenuEvent*>(event));
            return true;
        }
        return false;
    }

private:
    bool keyPress(QKeyEvent* event)
    {
        if (event->matches(QKeySequence::Paste)) {
            if (!box_->isReadOnly())
                paste();
            // Consumed even when read-only, so the box's own unfiltered paste does not run.
            return true;
        }
        const QString text = event->text();
        if (text.size() != 1)
            return false;
        const int typed = text.front().unicode();
        if (typed < 32 && typed != backspace && typed != enter)
            return false;
        int code = typed;
        filter_(code);
        if (code == 0)
            return true;
        // An unchanged code goes on to the box as an ordinary key. If the filter turns 97 (a) into
        // 65 (A), the A is inserted below and the key is consumed.
        if (code == typed)
            return false;
        if (code == backspace)
            box_->backspace();
        else if (code != enter)
            box_->insert(QString(QChar(code)));
        return true;
    }

    void contextMenu(QContextMenuEvent* event)
    {
        QMenu* menu = box_->createStandardContextMenu();
        // The standard menu names its paste entry only by text and shortcut.
        const QString pasteKeys
            = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions()) {
            if (action->text().endsWith(pasteKeys)) {
                action->setObjectName(QStringLiteral("edit-paste"));
                // Cuts the entry's link to the box's own paste, which would otherwise run beside
                // the filtered one.
                action->disconnect();
                connect(action, &QAction::triggered, this, &KeyFilterObject::paste);
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

    QLineEdit* box_;
    KeyFilter filter_;
};

} // namespace

void setKeyFilter(QLineEdit* box, KeyFilter filter)
{
    // The class declares no Q_OBJECT, so the name is what tells the filter from the box's other
    // children.
    auto* existing
        = box->findChild<KeyFilterObject*>(QStringLiteral("kbKeyFilter"), Qt::FindDirectChildrenOnly);
    if (!filter) {
        delete existing;
        return;
    }
    if (existing) {
        existing->setFilter(std::move(filter));
        return;
    }
    auto* object = new KeyFilterObject(box, std::move(filter));
    box->installEventFilter(object);
    box->setAcceptDrops(false);
}

} // namespace kb

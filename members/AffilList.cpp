// The affiliation picker of the roster's TBA button.
#include "members/AffilList.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace kb {

AffilList::AffilList(QWidget* opener)
    : QDialog(opener, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Affil_List"));
    setWindowTitle(QStringLiteral("Affil_List"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setToolTip(QStringLiteral("Click selection to tag and dismiss list"));
    List1->setFrameShape(QFrame::NoFrame);
    Text1 = new QLineEdit(QStringLiteral("Cancel"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Tag nothing"));
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    Text1->installEventFilter(this);
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    Form_Load(opener);
}

AffilList::~AffilList()
{
    Form_Unload();
}

void AffilList::Form_Load(QWidget* opener)
{
    if (auto* button = opener ? opener->findChild<QPushButton*>(QStringLiteral("cmdTBA")) : nullptr) {
        const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
        move(below.x(), below.y() + QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) + toPixelsY(50));
    }
    QString sql = QStringLiteral("SELECT Othermember FROM Members WHERE OtherMember IS NOT Null ");
    if (gSquadFilterNo > 0)
        sql += QStringLiteral("AND Squadron = '") + QString::number(gSquadFilterNo) + QStringLiteral("' ");
    sql += QStringLiteral("ORDER BY Othermember");
    try {
        AffilRS = gDB->OpenRecordset(sql);
        if (IsEmptyRS(AffilRS)) {
            MsgBox(QStringLiteral("No affiliated records found"));
            CloseAtOnce = true;
            return;
        }
        List1->addItem(QString());
        QString widest = Text1->text();
        QString last;
        for (AffilRS->MoveFirst(); !AffilRS->EOF_(); AffilRS->MoveNext()) {
            const QString name = FieldText(AffilRS, QStringLiteral("Othermember"));
            if (name == last)
                continue;
            List1->addItem(name);
            last = name;
            if (name.size() > widest.size())
                widest = name + QStringLiteral("OO");
        }
        const QFontMetrics metrics(List1->font());
        const int width = metrics.horizontalAdvance(widest) + List1->frameWidth() * 2 + 8;
        const int height = (List1->count() + 1) * metrics.height();
        List1->setGeometry(0, 0, width, height);
        resize(width, height);
        Text1->setGeometry(0, toPixelsY(10), width, QFontMetrics(Text1->font()).height());
        if (gColorScheme != QLatin1String("mono"))
            PaintBack(Text1, gColorControlBack);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Affil_List, form load"));
        CloseAtOnce = true;
    }
}

void AffilList::List1_Click(int index)
{
    if (index < 0 || index >= List1->count())
        return;
    gFormResult = List1->item(index)->text();
    hide();
}

void AffilList::Text1_Click()
{
    gFormResult.clear();
    hide();
}

void AffilList::Form_Click()
{
    hide();
}

void AffilList::Form_Unload()
{
    if (AffilRS)
        skipErrors([this] { AffilRS->Close(); });
    AffilRS.reset();
}

bool AffilList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::MouseButtonPress) {
        Text1_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AffilList::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    Form_Click();
}

} // namespace kb

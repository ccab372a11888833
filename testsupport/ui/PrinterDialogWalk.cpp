// A user in the real printer dialog and its Properties, driven from a timer
// while the dialogs run their own event loops.
#include "testsupport/ui/PrinterDialogWalk.h"

#include "testsupport/KbTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kbtest {

namespace {

QPageSize::PageSizeId paperOf(const QComboBox& papers)
{
    const QPageSize paper = papers.currentData().value<QPageSize>();
    return paper.isValid() ? paper.id() : QPageSize::Custom;
}

// Goes down the list with the arrow keys, as a keyboard user does, until
// `paper` is the one chosen.
bool choosePaper(QComboBox& papers, QPageSize::PageSizeId paper)
{
    papers.setFocus();
    QTest::keyClick(&papers, Qt::Key_Home);
    for (int i = 0; i < papers.count() && paperOf(papers) != paper; ++i)
        QTest::keyClick(&papers, Qt::Key_Down);
    return paperOf(papers) == paper;
}

// Clicks a button once the timer's turn is over: a button that opens a
// dialog runs that dialog's event loop, in which the timer must go on.
void clickLater(QPushButton* button)
{
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// The dialog's own button (the printer dialog holds its Properties).
QPushButton* buttonOf(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (buttons->window() == &dialog)
            return buttons->button(which);
    return nullptr;
}

class Walker {
public:
    explicit Walker(const std::vector<PropertiesVisit>& visits)
        : visits_(visits)
        , deadline_(60000)
    {
    }

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog != nullptr && deadline_.hasExpired()) {
            fail(*dialog, QStringLiteral("the printer dialog was not done with in a minute"));
            return;
        }
        if (modal == nullptr || modal == actedOn_)
            return;
        actedOn_ = modal;
        if (auto* printing = qobject_cast<QPrintDialog*>(modal)) {
            QPushButton* button = visited_ < visits_.size()
                ? printing->findChild<QPushButton*>(QStringLiteral("properties"))
                : buttonOf(*printing, QDialogButtonBox::Ok);
            if (button != nullptr)
                clickLater(button);
            else
                fail(*printing, QStringLiteral("the printer dialog has no Properties or Print button"));
        } else if (dialog != nullptr && modal->inherits("QPrintPropertiesDialog") && visited_ < visits_.size()) {
            properties(*dialog, visits_[visited_++]);
        }
    }

    PrinterDialogWalk walk;

private:
    void properties(QDialog& dialog, const PropertiesVisit& visit)
    {
        auto* papers = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        walk.shown << (papers != nullptr ? QPageSize::key(paperOf(*papers)) : QString());
        if (visit.choose != QPageSize::Custom && (papers == nullptr || !choosePaper(*papers, visit.choose)))
            walk.fault = QStringLiteral("the Properties offer no %1").arg(QPageSize::name(visit.choose));
        if (!visit.shot.isEmpty())
            grabShot(dialog, visit.shot);
        if (QPushButton* button = buttonOf(dialog, visit.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel))
            clickLater(button);
        else
            fail(dialog, QStringLiteral("the Properties have no OK or Cancel button"));
    }

    void fail(QDialog& dialog, const QString& fault)
    {
        walk.fault = fault;
        dialog.reject();
    }

    const std::vector<PropertiesVisit>& visits_;
    size_t visited_ = 0;
    QDeadlineTimer deadline_;
    QPointer<QWidget> actedOn_;
};

} // namespace

PrinterDialogWalk walkPrinterDialog(const std::vector<PropertiesVisit>& visits, const std::function<void()>& act)
{
    Walker walker(visits);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&walker] { walker.poll(); });
    poll.start(20);
    act();
    poll.stop();
    if (walker.walk.fault.isEmpty() && size_t(walker.walk.shown.size()) != visits.size())
        walker.walk.fault = QStringLiteral("the Properties were opened %1 times of %2")
                                .arg(walker.walk.shown.size())
                                .arg(visits.size());
    return walker.walk;
}

} // namespace kbtest

// The on-line class registrations dialog: one request to the site at the
// first activation, the count of the students in the reply, and the reply
// handed back on "Enter".
#include "education/Web_Download.h"

#include "core/DBcommon.h"
#include "core/HelpSupport.h"
#include "core/WebShell.h"
#include "platform/Installation.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyCodes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kb {

namespace {

// The help topic "Importing_Students_from_the_KORV_Website".
constexpr long kHelpContext = 37;

} // namespace

// Creates the controls and the layout, then lets Form_Load arm the single request. Nothing is sent
// from here; that waits until the dialog is shown.
Web_Download::Web_Download(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Web_Download"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(320, 150);
    // The backdrop stays out of the layout; Form_Load sizes it by hand and puts it behind the
    // labels and buttons.
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Label1 = new QLabel(QStringLiteral("Class ID"), this);
    QFont heading = Label1->font();
    heading.setBold(true);
    Label1->setFont(heading);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    cmdEnter = new QPushButton(QStringLiteral("Enter"), this);
    cmdEnter->setToolTip(QStringLiteral("Enter non-duplicative students into class."));
    cmdAbort = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAbort->setToolTip(QStringLiteral("Cancel without student entry."));
    for (QPushButton* button : {cmdEnter, cmdAbort})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEnter);
    buttons->addWidget(cmdAbort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    // The stretch gives the message all the spare height, as an error text from the site can run
    // over several lines.
    layout->addWidget(Label3, 1);
    layout->addLayout(buttons);

    connect(cmdEnter, &QPushButton::clicked, this, [this] { cmdEnter_Click(); });
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
    Form_Load();
}

void Web_Download::Form_Load()
{
    FirstActivation = true;
    Picture1->setGeometry(0, 0, frameGeometry().width(), frameGeometry().height());
    Picture1->lower();
}

// The timer fires when control returns to the event loop. If the dialog has been hidden by then no
// request is made, and FirstActivation stays set, so the next showing makes it.
void Web_Download::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The request runs once the dialog shows "Please wait".
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Form_Activate();
    });
}

// The path begins with a slash, so the HQSite setting must not end with one. The unit number is
// the whole query, without a key: unit 412 ends in "ajaxcow.cgi?412".
QString Web_Download::RequestURL()
{
    return installSetting(QStringLiteral("HQSite")) + QStringLiteral("/cgi-bin-nat/ajax/ajaxcow.cgi?")
        + QString::number(gSquadNo);
}

// Runs the request once per dialog and sets the message from its outcome. The flag is cleared
// before the request, so a later showing neither repeats it nor loses the reply.
void Web_Download::Form_Activate()
{
    if (!FirstActivation)
        return;
    FirstActivation = false;
    Label2->clear();
    Label3->setText(QStringLiteral("Please wait"));
    // repaint() draws the text at once, where update() would leave it to the event loop after the
    // request.
    Label3->repaint();
    setHourglass(true);
    bool failed = false;
    Reply = OpenURL(RequestURL(), &failed);
    setHourglass(false);
    // Failure is tested before the reply is looked at, since an empty reply would otherwise be
    // reported as 0 students.
    if (failed) {
        // No reply at all is no count of students.
        Label3->setText(QStringLiteral("The KORV web site could not be reached. Check the internet "
                                       "connection and try again later."));
        cmdEnter->setEnabled(false);
    } else if (Reply.contains(QLatin1String("ERROR"))) {
        // The site's own error text is shown as it came.
        Label3->setText(Reply);
        cmdEnter->setEnabled(false);
    } else {
        // Each bar in the reply counts as one student, so three bars read as 3 students. A reply
        // without bars gives 0 and leaves "Enter" enabled.
        Label3->setText(QStringLiteral("There are ") + QString::number(Reply.count(u'|'))
            + QStringLiteral(" students on-line for this class."));
    }
}

void Web_Download::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == vbKeyF1)
        ShowHelpTopic(this, kHelpContext);
}

void Web_Download::keyPressEvent(QKeyEvent* event)
{
    Form_KeyDown(KeyCodeOf(event->key()), ShiftOf(event->modifiers()));
    QDialog::keyPressEvent(event);
}

// Hands over the reply unparsed; taking it apart is left to the opener.
void Web_Download::cmdEnter_Click()
{
    gFormResult = Reply;
    hide();
}

// Clears any earlier result, so the opener cannot take an old reply for a new one.
void Web_Download::cmdAbort_Click()
{
    gFormResult.clear();
    hide();
}

} // namespace kb

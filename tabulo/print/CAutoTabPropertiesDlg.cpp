// The automatic reports' title and font (see CAutoTabPropertiesDlg.h).
#include "tabulo/print/CAutoTabPropertiesDlg.h"

#include "platform/print/PrintFonts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulo {

// Asks for the title, face and size of an automatic report, with the face list filled by
// AutoReportFaces as the dialog is built. The two lists write FaceName and FontSize as soon as
// their selection changes, while Title is stored only when OnOK accepts it. After Run returns 2
// the face and size may therefore differ from their defaults, and the caller has to go by the
// result.
QStringList AutoReportFaces()
{
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        const auto systems = QFontDatabase::writingSystems(family);
        if (QFontDatabase::isScalable(family)
            && (systems.contains(QFontDatabase::Latin) || systems.contains(QFontDatabase::Symbol)))
            faces << family;
    }
    // Arial is offered where a face stands in for it, under its own name.
    const QString arial = QStringLiteral("Arial");
    // The check without regard to case keeps an installed Arial from being listed twice. The name
    // is added before the sort so that it takes its place in the order.
    if (!faces.contains(arial, Qt::CaseInsensitive) && QFontDatabase::hasFamily(kb::resolveFontFamily(arial)))
        faces << arial;
    faces.sort(Qt::CaseInsensitive);
    return faces;
}

CAutoTabPropertiesDlg::CAutoTabPropertiesDlg(const QString& title, QWidget* parent)
    : QDialog(parent)
    , Title(title)
    , TitleEdit(new QLineEdit(title, this))
    , FaceList(new QComboBox(this))
    , SizeList(new QComboBox(this))
{
    setObjectName(QStringLiteral("CAutoTabPropertiesDlg"));
    setWindowTitle(QStringLiteral("Autotab Report Properties"));
    const QStringList faces = AutoReportFaces();
    FaceList->addItems(faces);
    for (int i = 0; i < faces.size(); ++i)
        if (faces[i].compare(QLatin1String("arial"), Qt::CaseInsensitive) == 0) {
            FaceList->setCurrentIndex(i);
            break;
        }
    // The signals are not connected yet, so the selected face is copied by hand; with an empty
    // list the default name stays.
    FaceName = FaceList->currentText().isEmpty() ? FaceName : FaceList->currentText();
    SizeList->addItems(
        {QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12")});
    // Index 2 is "10", the default of FontSize. The two must agree, as no signal reports this
    // selection.
    SizeList->setCurrentIndex(2);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Report Title"), TitleEdit);
    form->addRow(QStringLiteral("Font Family"), FaceList);
    form->addRow(QStringLiteral("Font Size"), SizeList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    TitleEdit->setMinimumWidth(260);
    TitleEdit->selectAll();
    TitleEdit->setFocus();
    connect(FaceList, &QComboBox::currentTextChanged, this, [this](const QString& face) { FaceName = face; });
    connect(SizeList, &QComboBox::currentTextChanged, this,
        [this](const QString& size) { FontSize = size.toInt(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CAutoTabPropertiesDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CAutoTabPropertiesDlg::Run()
{
    setResult(2);
    kb::showModal(this);
    // Cancel ends in QDialog::reject, whose result of 0 becomes 2 here, while the 1 from OnOK
    // passes through.
    return result() == QDialog::Rejected ? 2 : result();
}

void CAutoTabPropertiesDlg::OnOK()
{
    const QString title = TitleEdit->text();
    if (title.isEmpty()) {
        kb::MsgBox(QStringLiteral("Please supply a name for the report"), kb::vbInformation);
        // Returning without done() keeps the dialog open and leaves Title as it was.
        return;
    }
    Title = title;
    done(1);
}

} // namespace tabulo

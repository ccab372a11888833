#pragma once

// "Autotab Report Properties": the title, face and size the automatic
// tabular and columnar reports print with.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace tabulo {

class CAutoTabPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAutoTabPropertiesDlg(const QString& title, QWidget* parent = nullptr);
    // Shows the dialog: 1 (OK) or 2 (Cancel).
    int Run();
    void OnOK();

    QString Title;
    QString FaceName = QStringLiteral("Arial");
    int FontSize = 10;

    QLineEdit* TitleEdit;
    QComboBox* FaceList;
    QComboBox* SizeList;
};

// The faces offered: scalable faces for Western or symbol text, sorted.
QStringList AutoReportFaces();

} // namespace tabulo

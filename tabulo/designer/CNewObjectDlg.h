#pragma once

// The New Report Object dialog: one thing to place on an area (a date, a
// time, a page number, a run-time variable, a constant text, a line, box,
// circle or picture, a data field or a picture a data field names). OK
// makes the object and adds it to the area.

#include <QDialog>
#include <QMap>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tabulo {

class CAreaCaptionWnd;
class CReport;
class CReportObject;
class CDesignerWorkspace;

// The top proposed for a new object in an area: below its lowest object.
int NewObjectTop(const CReport& report, int areaType);

class CNewObjectDlg : public QDialog {
    Q_OBJECT
public:
    CNewObjectDlg(CAreaCaptionWnd& bar, CDesignerWorkspace& workspace, int top, QWidget* parent = nullptr);
    // Shows the dialog: 1 after the object was added (Created), or 2.
    int Run();

    void OnChoice(int control);
    void OnDataElement();
    void OnOK();

    // Radio buttons by control number.
    QMap<int, QRadioButton*> Buttons;
    QListWidget* DataElements;
    QLabel* DataCaption;
    QPushButton* OKButton;

    int Top = 0;
    int Choice = -1; // the live radio button's control number
    int DataElement = -1;
    QString TypedText;
    bool ImageArmed = false;
    bool ImageTaken = false;
    CReportObject* Created = nullptr;

private:
    void resetOthers(int keep);
    bool sectionTrailer() const;
    bool totalArea() const;
    bool pageArea() const;
    CAreaCaptionWnd& bar_;
    CDesignerWorkspace& workspace_;
    QButtonGroup* group_;
};

} // namespace tabulo

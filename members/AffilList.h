#pragma once

// The affiliation picker of the roster's TBA button: a list of the
// affiliations in use, under a "Cancel" box laid over its empty first
// entry, placed just below the button. The pick (or an empty text) goes
// back in gFormResult.

#include "platform/jet/Dao.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kb {

class AffilList : public QDialog {
    Q_OBJECT
public:
    // opener: the roster, whose TBA button the picker stands under.
    explicit AffilList(QWidget* opener);
    ~AffilList() override;

    QListWidget* List1 = nullptr;
    QLineEdit* Text1 = nullptr;
    jet::RecordsetPtr AffilRS;
    // There is nothing to pick: the picker closes as soon as it would show.
    bool CloseAtOnce = false;

    void Form_Load(QWidget* opener);
    void List1_Click(int index);
    void Text1_Click();
    void Form_Click();
    void Form_Unload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace kb

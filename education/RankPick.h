#pragma once

// The rank picker: a modal list of the ranks of the reference database,
// opened on the rank in gRankAbr; OK leaves the chosen abbreviation there,
// Cancel leaves it as it was.

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

namespace kb {

// The rank abbreviation handed between a member grid and the rank picker.
inline QString gRankAbr;

class RankPick : public QDialog {
    Q_OBJECT
public:
    explicit RankPick(QWidget* parent = nullptr);

    QListWidget* lstRank = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace kb

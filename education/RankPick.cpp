// The rank picker's list of rank abbreviations and its two buttons.
#include "education/RankPick.h"

#include "core/DBcommon.h"
#include "platform/Error.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

RankPick::RankPick(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RankPick"));
    setWindowTitle(QStringLiteral("Rank"));
    lstRank = new QListWidget(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstRank);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstRank, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });

    // Without the reference database the list stays empty and OK keeps the rank.
    skipErrors([this] {
        if (!gRefDB)
            return;
        const jet::RecordsetPtr ranks
            = gRefDB->OpenRecordset(QStringLiteral("SELECT Rank_Abr FROM Rank ORDER BY Rank_Order"));
        for (; !ranks->EOF_(); ranks->MoveNext())
            lstRank->addItem(FieldText(ranks, QStringLiteral("Rank_Abr")));
        ranks->Close();
    });
    const QList<QListWidgetItem*> current = lstRank->findItems(gRankAbr.trimmed(), Qt::MatchFixedString);
    if (!current.isEmpty())
        lstRank->setCurrentItem(current.first());
}

void RankPick::cmdOK_Click()
{
    if (QListWidgetItem* item = lstRank->currentItem())
        gRankAbr = item->text();
    hide();
}

void RankPick::cmdCancel_Click()
{
    hide();
}

} // namespace kb

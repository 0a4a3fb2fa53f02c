/*
 * Builds the report window on the skin's frame: a summary label above a two-column list of file
 * and reason, with a Close button at the bottom right. The constructor lays everything out once.
 * SetReport can be called any number of times, and each call replaces both the summary and every
 * row.
 */
#include "ui/RenameReportfm.h"

#include "ui/Application.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TRenameReportForm::TRenameReportForm(QWidget* owner) : QDialog(owner)
{
    // The caption options turn Icon and MinButton off and MaxButton on. The trailing true is
    // TSkinForm::TOptions::Resizable, so the border resizes the window and SetClientSize below
    // does not fix its size.
    bsBusinessSkinForm1 = TSkinForm::Dress(this, QStringLiteral("RenameReportForm"),
                                           QCoreApplication::translate("RenameReportfm", "重命名报告"),
                                           {{.Icon = false, .MinButton = false, .MaxButton = true}, true});
    setModal(false);
    QWidget* client = bsBusinessSkinForm1->Client;
    // Every control is built on the frame's Client widget, inside 8-pixel margins with 6 pixels
    // between controls.
    auto* layout = bsBusinessSkinForm1->ClientColumn(QMargins(8, 8, 8, 8), 6);

    lblSummary = new QLabel(client);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    // Plain text keeps a summary that contains angle brackets or other markup-like characters from
    // being shown as rich text.
    lblSummary->setTextFormat(Qt::PlainText);
    layout->addWidget(lblSummary);

    lvReport = new QTreeWidget(client);
    lvReport->setObjectName(QStringLiteral("lvReport"));
    lvReport->setColumnCount(2);
    lvReport->setHeaderLabels({QCoreApplication::translate("RenameReportfm", "文件"), QCoreApplication::translate("RenameReportfm", "原因")});
    // The rows are flat, so the tree shows no root indent. Rows are selected whole and can never
    // be edited.
    lvReport->setRootIsDecorated(false);
    lvReport->setUniformRowHeights(true);
    lvReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvReport->header()->resizeSection(0, 240);
    // Stretch factor 1 gives the list any height the window gains when it is resized, while the
    // label and the button row keep their size.
    layout->addWidget(lvReport, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnClose = new QPushButton(QCoreApplication::translate("RenameReportfm", "关闭"), client);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(75, 25);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    // With BorderWidth 3, a 560x300 client area makes the window 566 pixels wide and 306 plus
    // TCaptionBar::BarHeight pixels tall.
    bsBusinessSkinForm1->SetClientSize(QSize(560, 300));

    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(btnClose); }));
}

void TRenameReportForm::SetReport(const QString& summary, const std::vector<TRow>& rows)
{
    lblSummary->setText(summary);
    // clear() deletes the previous items, so repeated reports replace the rows instead of adding
    // to them.
    lvReport->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const TRow& row : rows) {
        auto* item = new QTreeWidgetItem({row.File, row.Reason});
        // The reason also goes into the tooltip, so a reason cut off by the column width can still
        // be read in full.
        item->setToolTip(1, row.Reason);
        items << item;
    }
    // All rows are added in one call instead of one insertion per row.
    lvReport->addTopLevelItems(items);
}

void TRenameReportForm::btnCloseClick(QObject*)
{
    close();
}

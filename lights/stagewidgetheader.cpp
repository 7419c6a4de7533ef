/*
 * Shows the column titles above the stages, one label per direction with its number and type.
 * updateDirections throws the old labels away and builds new ones, and labels() reads them back
 * from the grid, which is the only place they are kept.
 */
#include "stagewidgetheader.h"
#include "ui_stagewidgetheader.h"

#include <QLabel>

StageWidgetHeader::StageWidgetHeader(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::StageWidgetHeader)
{
    ui->setupUi(this);
}

StageWidgetHeader::~StageWidgetHeader()
{
    delete ui;
}

void StageWidgetHeader::updateDirections(const QVector<DirectionEntry> &list)
{

    // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
    // label is hidden at once because deleteLater acts only when the event loop runs.
    while (QLayoutItem *item = ui->stageButtonsGrid->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }

    for (int j = 0; j < list.size(); ++j) {
        // Types other than 0 and 1 share the last abbreviation. Entry (3, 1) becomes "3" above
        // "П".
        const int type = list.at(j).second;
        const QString abbreviation = type == 0 ? QStringLiteral("ТР")
            : type == 1                        ? QStringLiteral("П")
                                               : QStringLiteral("СТ");
        auto *label
            = new QLabel(QString::number(list.at(j).first) + QLatin1Char('\n') + abbreviation, ui->stageButtonsFrame);
        // By name: a QLabel selector would style the label's tooltip too.
        label->setObjectName(QStringLiteral("directionHeader"));
        label->setStyleSheet(QStringLiteral("#directionHeader { background-color: ") + QStringLiteral("#696969")
            + QStringLiteral("; color: white; border-top-left-radius: 10px; border-top-right-radius: 10px; "
                             "font: bold 9px; }"));
        label->setAlignment(Qt::AlignCenter);
        // The same width as the direction buttons of a stage.
        label->setFixedSize(48, 40);
        // Grid column 0 stays empty; direction j sits in column j + 1.
        ui->stageButtonsGrid->addWidget(label, 0, j + 1);
    }
}

QList<QLabel *> StageWidgetHeader::labels() const
{
    QList<QLabel *> list;
    // The grid can count more columns than there are labels, such as the empty column 0, so a
    // position without an item is skipped.
    for (int c = 0; c < ui->stageButtonsGrid->columnCount(); ++c) {
        QLayoutItem *item = ui->stageButtonsGrid->itemAtPosition(0, c);
        if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
            list.append(label);
    }
    return list;
}

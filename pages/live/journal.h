#pragma once

#include "stackwidget.h"

class QSortFilterProxyModel;
class QStandardItemModel;
struct JournalRecord;

namespace Ui {
class JournalPage;
}

// "Журнал": reads the controller's alarm journal (256 records in 16 blocks)
// on request and shows every record with a valid time stamp, oldest first.
class Journal : public StackWidget
{
    Q_OBJECT

public:
    static constexpr int BlockCount = 16;
    static constexpr int RecordsPerBlock = 16;

    explicit Journal(QWidget *parent);
    ~Journal() override;

    void loadPage() override { }
    void savePage() override { }

    void readJournal();

    QStandardItemModel *model = nullptr;
    QSortFilterProxyModel *proxyModel = nullptr;

private:
    void appendRow(const JournalRecord &record, const QString &message);

    Ui::JournalPage *ui;
};

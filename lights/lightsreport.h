#pragma once

#include "cyclerow.h"
#include "lightsrecords.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The printed report of a lights project as one HTML text, built from plain
// data: 1, the phase times of every program in use, the stage columns
// continued in further tables when wider than the page; 2, the schedule; 3,
// the outputs of each direction; 4, what each direction shows in every step
// of program 1's cycle, continued on further pages when wider than the page.
// Every text that comes from a document or a device is escaped.
class LightsReport
{
public:
    struct Input
    {
        QString projectName;
        int minStageTime = 0;
        int timeRU = 0;
        // The 12 green times of every stage of the programs page (program 1 first).
        QVector<QVector<int>> programTimes;
        // The 16 schedule rows; entry i is row type i + 1.
        QVector<ScheduleItem> schedule;
        // The 32 outputs in tile order.
        QVector<PowerOutInfo> outputs;
    };

    // rows: program 1's cycle without the stages that have no green in it
    // (the cycle table with skipZeroGreen); the report adds their cells.
    LightsReport(const Input &input, const QVector<CycleRow> &rows);

    QString htmlReport(double pageWidth, double pageHeight);
    QString reportHeader() const;
    // pageWidth 0: one table, however wide.
    QString phaseTimesReport(double pageWidth = 0) const;
    QString scheduleReport() const;
    QString scheduleRowsHtml(const ScheduleItem &item, int type, int offset) const;
    static QString scheduleTypeText(const ScheduleItem &item);
    QString directionKeysReport() const;
    QString cycleTablesReport(double pageWidth);
    QString cycleTableHtml(int first, int end) const;
    QString reportCellImage(int number, int type, const CycleRow &row, int step) const;

    // The cycle rows with their direction cells and the direction headings of
    // section 4, as the last report left them.
    const QVector<CycleRow> &rows() const { return m_rows; }
    const QStringList &texts() const { return m_texts; }

private:
    int stageCount() const { return m_input.programTimes.size(); }
    // The transition time of a stage in program 1's cycle; 0 for a stage without a row there.
    int stageTransitionTime(int stage) const;
    PowerOutInfo outputOfBit(int bit) const;
    QVector<DirectionEntry> directions() const;
    static QString typeName(int type);
    static QString typeIcon(int type);

    Input m_input;
    QVector<CycleRow> m_rows;
    QStringList m_texts;
};

#pragma once

#include "lightsrecords.h"
#include "stackwidget.h"

#include <QVector>

class CurrentWidget;
class PowerOut;

namespace Ui {
class Direction;
}

// The page "Направления" of the lights controller: the 32 output tiles, the
// 8 lamp-current set-points, the description, the "32 ключа" flag and, on
// firmware 5, the battery protection voltages, which the page reads from and
// writes to the controller itself.
class Direction : public StackWidget
{
    Q_OBJECT

public:
    static constexpr int inputVoltageRegister = 23;
    static constexpr int voltageSetPointsRegister = 24;

    explicit Direction(QWidget *parent = nullptr);
    ~Direction() override;

    void loadPage() override;

    // Stores the name as the controller and the file hold it as the window's project name and shows it.
    void setDescription(const QString &name);
    void setAdditionalKeys(bool on);
    // The error text of the failed request; empty on success.
    QString readVoltageParameters();
    QString writeVoltageParameters();
    // Register `index` of a read's registers in volts.
    static float registerTenths(const QVector<quint16> &registers, int index);

    bool additionalKeys = false;
    // The 32 output tiles (entry i is output i + 1) and the 8 set-point
    // editors; the lights kind hands them to its project when it builds the pages.
    QVector<PowerOut *> tiles() const { return m_tiles; }
    QVector<CurrentWidget *> currentWidgets() const { return m_currents; }
    // What the tiles show, entry i for output i + 1.
    QVector<PowerOutInfo> outputs() const;
    // What one tile shows: its colour code counts from 1.
    static PowerOutInfo outputRecord(const PowerOut *tile);

    Ui::Direction *ui;

public slots:
    void on_additionalKeysCB_stateChanged(int state);
    void on_programDescription_textEdited(const QString &text);
    void updateKeys();
    void on_pushButton_write_clicked();
    void on_pushButton_read_clicked();

private:
    // Reads the voltages and warns when the read fails.
    void readVoltageParametersReporting();
    void showVoltageFailure(const QString &sentence, const QString &error);

    QVector<PowerOut *> m_tiles;
    QVector<CurrentWidget *> m_currents;
};

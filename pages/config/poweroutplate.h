#pragma once

#include <QFrame>
#include <QStringList>

struct PowerOutEntry;

namespace Ui {
class PowerOut2;
}

// The editing tile of one power output: its number, the direction it serves,
// its colour code and its fault-control flag. It never writes the model; the
// pages copy its state into the output records.
class PowerOutPlate : public QFrame
{
    Q_OBJECT

public:
    PowerOutPlate(int boardIndex, int outputIndex, bool lockControl, QWidget *parent = nullptr);
    ~PowerOutPlate() override;

    // Codes below 1 count as 1; codes above 5 are ignored.
    void setColorCode(int code);
    int colorCode() const { return m_colorCode; }

    // Fills the selector with "нет" and the names and selects direction
    // `index`; one without a name (not in use) selects "нет".
    void setDirections(const QStringList &names, int index);
    // 0 for the special codes 4 and 5, else the selector's index (0 none).
    int direction() const;

    bool isControlled() const;
    void setControlled(bool controlled);

    // Shows the output's record: its colour, fault control and direction
    // among the names.
    void showOutput(const PowerOutEntry &out, const QStringList &names);
    // Copies the tile into the record when the user changed the tile since it
    // last showed one (or was built). An untouched tile leaves the record as it
    // is, with what the tile cannot show: colour 0, a direction that is not in
    // use, the direction of a special code.
    void storeOutput(PowerOutEntry &out) const;

    int outputIndex() const { return m_outputIndex; }
    int boardIndex() const { return m_boardIndex; }

private slots:
    void on_colorCode_clicked();

private:
    // The state the tile showed last: an edit is any change from it.
    void markShown();

    Ui::PowerOut2 *ui = nullptr;
    int m_outputIndex = 0;
    int m_colorCode = 1;
    int m_boardIndex = 0;
    int m_shownColorCode = 1;
    int m_shownDirection = 0;
    bool m_shownControlled = false;
};

/*
 * Keeps the on/off and fault state of one output tile in step with its widgets. Polled states come
 * in through setControlled(), and only a click goes out as toggledSate(), so a refresh is not
 * taken for a command.
 */
#include "debugoutplate.h"
#include "ui_debugoutplate.h"

DebugOutPlate::DebugOutPlate(int board, int outputIndex, QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::DebugOutPlate)
    , m_board(board)
    , m_outputIndex(outputIndex)
{
    ui->setupUi(this);
    ui->label_Number->setText(QString::number(outputIndex + 1));
}

DebugOutPlate::~DebugOutPlate()
{
    delete ui;
}

void DebugOutPlate::setColorCode(int code)
{
    static const char *const colours[] = { "#696969", "#D53032", "#CFB53B", "#228B22" };
    // Codes outside 0 to 3 fall back to gray instead of reading past the table.
    const QString colour = code >= 0 && code <= 3 ? QString::fromLatin1(colours[code]) : QStringLiteral("gray");
    ui->control->setStyleSheet(QStringLiteral("QPushButton:checked { background-color:%1; }").arg(colour));
}

void DebugOutPlate::setControlled(bool state)
{
    controlled = state;
    ui->control->setChecked(state);
}

void DebugOutPlate::setControlEnabled(bool enabled)
{
    ui->control->setEnabled(enabled);
}

void DebugOutPlate::setDirectionName(const QString &name)
{
    ui->label_dir->setText(name);
}

void DebugOutPlate::setError(bool error)
{
    m_error = error;
    ui->error->setVisible(error);
}

void DebugOutPlate::on_control_clicked(bool checked)
{
    // Stored before the signal, because receivers read the state from the tile.
    controlled = checked;
    emit toggledSate();
}

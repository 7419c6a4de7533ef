#include "debugwidget.h"
#include "ui_debugwidget.h"

#include <QPixmap>
#include <QSignalBlocker>

DebugWidget::DebugWidget(int number, QWidget *parent)
    : QWidget(parent)
    , m_number(number)
    , ui(new Ui::DebugWidget)
{
    ui->setupUi(this);
    ui->toggleButton->setEnabled(true);
}

DebugWidget::~DebugWidget()
{
    delete ui;
}

void DebugWidget::setOutput(int colorCode, int direction, int type)
{
    QString text = QString::number(m_number) + QLatin1Char('\n');
    if (direction > 32)
        text = QStringLiteral("PWR");
    else if (direction != -1 && type != 3)
        text += QString::number(direction) + QLatin1Char(' ');

    QString color;
    switch (colorCode) {
    case -1:
        color = QStringLiteral("#D2691E");
        break;
    case 0:
        color = QStringLiteral("#696969");
        break;
    case 1:
        color = QStringLiteral("#D53032");
        break;
    case 2:
        color = QStringLiteral("#CFB53B");
        break;
    case 3:
        color = QStringLiteral("#228B22");
        break;
    default:
        color = QStringLiteral("gray");
        break;
    }

    switch (type) {
    case 0:
        text += QStringLiteral("ТР");
        break;
    case 1:
        text += QStringLiteral("П");
        break;
    case 2:
        text += QStringLiteral("СТ");
        break;
    case 3:
        color = QStringLiteral("rgb(80, 80, 80)");
        break;
    default:
        break;
    }

    ui->outLabel->setText(text);
    ui->outLabel->setStyleSheet(QStringLiteral("QLabel { background-color: ") + color
        + QStringLiteral("; color: white; border-top-left-radius: 10px; border-top-right-radius: 10px; "
                         "font: bold 9px; }"));
    ui->toggleButton->setStyleSheet(
        QStringLiteral("QPushButton:checked { background-color:") + color + QStringLiteral("; }"));
}

void DebugWidget::setChecked(bool on)
{
    const QSignalBlocker blocker(this);
    ui->toggleButton->setChecked(on);
}

bool DebugWidget::isChecked() const
{
    return ui->toggleButton->isChecked();
}

void DebugWidget::setError(bool on)
{
    ui->label_Err->setPixmap(on ? QPixmap(QStringLiteral("://img/debug_error.png")) : QPixmap());
}

void DebugWidget::enableToggle(bool en)
{
    ui->toggleButton->setEnabled(en);
}

void DebugWidget::on_toggleButton_toggled(bool checked)
{
    emit toggled(checked);
}

/*
 * Shows one output as a coloured caption, a toggle button and a fault picture, and reports the
 * button's changes through toggled(). The button itself holds the on/off state; the widget keeps
 * no copy of it.
 */
#include "debugwidget.h"
#include "ui_debugwidget.h"

#include "debugdecode.h"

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
    const QString color = DebugDecode::tileColor(colorCode, type);
    ui->outLabel->setText(DebugDecode::tileText(m_number, direction, type));
    ui->outLabel->setStyleSheet(QStringLiteral("QLabel { background-color: ") + color
        + QStringLiteral("; color: white; border-top-left-radius: 10px; border-top-right-radius: 10px; "
                         "font: bold 9px; }"));
    ui->toggleButton->setStyleSheet(
        QStringLiteral("QPushButton:checked { background-color:") + color + QStringLiteral("; }"));
}

void DebugWidget::setChecked(bool on)
{
    // Blocks the signals of this widget, not of the button: the button still changes and calls
    // on_toggleButton_toggled, but the toggled() emitted there reaches nobody.
    const QSignalBlocker blocker(this);
    ui->toggleButton->setChecked(on);
}

bool DebugWidget::isChecked() const
{
    return ui->toggleButton->isChecked();
}

void DebugWidget::setError(bool on)
{
    // An empty pixmap clears the picture of an earlier fault.
    ui->label_Err->setPixmap(on ? QPixmap(QStringLiteral("://img/debug_error.png")) : QPixmap());
}

void DebugWidget::enableToggle(bool en)
{
    ui->toggleButton->setEnabled(en);
}

// Connected to the button by its name in setupUi, so renaming the slot or the button would silence
// toggled().
void DebugWidget::on_toggleButton_toggled(bool checked)
{
    emit toggled(checked);
}

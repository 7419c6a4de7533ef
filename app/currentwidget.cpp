/*
 * Shows one current as text with two decimals and reads it back with the same Validator locale, so
 * that both directions agree on the decimal separator.
 */
#include "currentwidget.h"
#include "ui_currentwidget.h"

#include "validator.h"

#include <QGridLayout>

CurrentWidget::CurrentWidget(int n, bool hideNumber, QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::CurrentWidget)
    , number(n)
{
    ui->setupUi(this);
    ui->lineEdit->setValidator(new Validator(this));
    // A visible number makes the field read-only; a hidden one leaves it editable.
    if (hideNumber) {
        ui->label_Number->hide();
    } else {
        ui->label_Number->setText(QString::number(number));
        ui->lineEdit->setReadOnly(true);
    }
    setValue(0);
}

CurrentWidget::~CurrentWidget()
{
    delete ui;
}

CurrentWidget *CurrentWidget::addToGrid(int number, int row, int column, QGridLayout *layout)
{
    auto *w = new CurrentWidget(number, true);
    w->setValue(0.30);
    layout->addWidget(w, row, column);
    return w;
}

// Text that does not parse, an empty field included, counts as 0.
double CurrentWidget::value() const
{
    bool ok = false;
    const double v = Validator::numberLocale().toDouble(ui->lineEdit->text(), &ok);
    return ok ? v : 0;
}

void CurrentWidget::setValue(double x)
{
    ui->lineEdit->setText(Validator::numberLocale().toString(x, 'f', 2));
}

#include "programnamevalidator.h"

#include "programname.h"

#include <QLabel>
#include <QLineEdit>

ProgramNameValidator::ProgramNameValidator(QLineEdit *edit, QLabel *reason)
    : QValidator(edit)
{
    // The rule, not a length limit, refuses a long name: a limit would cut a
    // pasted name without a word.
    edit->setMaxLength(32767);
    edit->setValidator(this);
    reason->setWordWrap(true);
    reason->hide();
    connect(this, &ProgramNameValidator::reasonChanged, reason, [reason](const QString &why) {
        reason->setText(why.isEmpty() ? QString() : tr("Название не принято: %1.").arg(why));
        reason->setVisible(!why.isEmpty());
    });
    // A text set by the page (a load) was taken by the roads already.
    connect(edit, &QLineEdit::textChanged, reason, [reason]() { reason->hide(); });
}

QValidator::State ProgramNameValidator::validate(QString &input, int &) const
{
    const QString why = ProgramName::refusal(input);
    emit reasonChanged(why);
    return why.isEmpty() ? Acceptable : Invalid;
}

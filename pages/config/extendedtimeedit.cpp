/*
 * Masks input to two digit pairs, validates it and starts at 00:00.
 */
#include "extendedtimeedit.h"

#include "timevalidator.h"

ExtendedTimeEdit::ExtendedTimeEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99:99"));
    setValidator(new TimeValidator(this));
    setText(QStringLiteral("00:00"));
}

#include "setpointrule.h"

#include <QLocale>

const FieldRule setPointRule { "", QT_TRANSLATE_NOOP("FieldRule", "Уставка тока КК"), 2, 200, "0.3",
    FieldRule::Hundredths };

QString setPointHeading()
{
    // The heading writes amperes with a decimal comma, as the engineer does.
    const QLocale russian(QLocale::Russian);
    return FieldRule::tr("%1\n(min %2A  max %3A)")
        .arg(setPointRule.labelText(), russian.toString(setPointRule.min / 100.0, 'f', 2),
            russian.toString(setPointRule.max / 100.0, 'f', 2));
}

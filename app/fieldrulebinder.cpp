/*
 * Converts a rule's integer limits into the limits of a Qt editor, dividing for decimals and
 * multiplying minutes into milliseconds.
 */
#include "fieldrulebinder.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTimeEdit>

#include <limits>

namespace {

// Clamps before the cast, so a limit of 3000000000 becomes 2147483647 instead of wrapping to a
// negative number.
int toInt(qint64 value)
{
    return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

} // namespace

void FieldRuleBinder::bind(QSpinBox *box, const FieldRule &rule)
{
    box->setRange(toInt(rule.min), toInt(rule.max));
}

void FieldRuleBinder::bind(QDoubleSpinBox *box, const FieldRule &rule)
{
    const bool tenths = rule.form == FieldRule::WholeTenths;
    // Decimals are set before the range because QDoubleSpinBox rounds its limits to the decimals
    // in force.
    box->setDecimals(rule.form == FieldRule::Hundredths ? 2 : tenths ? 1 : 0);
    const double scale = rule.form == FieldRule::Hundredths ? 100.0 : tenths ? 10.0 : 1.0;
    box->setRange(rule.min / scale, rule.max / scale);
}

void FieldRuleBinder::bind(QTimeEdit *edit, const FieldRule &rule)
{
    // In minutes, a maximum of 1439 becomes 86340000 ms, which is 23:59.
    const qint64 scale = rule.form == FieldRule::DayMinutes ? 60000 : 1;
    edit->setTimeRange(QTime::fromMSecsSinceStartOfDay(toInt(rule.min * scale)),
        QTime::fromMSecsSinceStartOfDay(toInt(rule.max * scale)));
}

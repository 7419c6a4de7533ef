/*
 * Checks whole numbers given as text and words the Russian messages about what a read left out.
 * The range check accepts the form first and converts second. Both read warnings pass their
 * problem list through one summary that folds and shortens it, while warnStrayText appends to a
 * list its caller owns. No state is kept between calls, and every message is looked up in the
 * "Project" translation context.
 */
#include "documentnumbers.h"

#include "problemfolding.h"
#include "tracecategories.h"

#include <QCoreApplication>
#include <QDebug>

namespace DocumentNumbers {

bool isWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    const int start = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
    // Nothing follows the optional sign: "" has size 0 with start 0, "-" has size 1 with start 1.
    if (t.size() == start)
        return false;
    // Compared with '0' to '9' directly, since QChar::isDigit would also take the digits of other
    // scripts.
    for (int i = start; i < t.size(); ++i) {
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool valueInRange(const QString &text, qint64 min, qint64 max, qint64 *value)
{
    if (!isWholeNumber(text))
        return false;
    bool ok = false;
    // The form check sets no length limit, so a number too big for qint64 fails here through ok.
    // On any failure *value stays untouched.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        return false;
    *value = v;
    return true;
}

QString problemSummary(const QStringList &problems)
{
    constexpr int shownProblems = 5;
    const QStringList folded = ProblemFolding::fold(problems);
    QStringList reasons = folded.mid(0, shownProblems);
    // Counted after folding: 8 folded reasons give the first 5 and "Других ошибок: 3".
    if (folded.size() > shownProblems)
        reasons.append(QCoreApplication::translate("Project", "Других ошибок: %1").arg(folded.size() - shownProblems));
    return reasons.join(QStringLiteral(". "));
}

QString deviceReadWarning(const QStringList &problems)
{
    return QCoreApplication::translate("Project",
        "Конфигурация прочитана не полностью: недопустимые значения не приняты, проверьте проект перед "
        "сохранением. %1")
        .arg(problemSummary(problems));
}

QString documentReadWarning(const QStringList &problems)
{
    return QCoreApplication::translate("Project",
        "Файл проекта прочитан не полностью: недопустимые значения не приняты, проверьте проект перед "
        "сохранением. %1")
        .arg(problemSummary(problems));
}

QString rowsBeyondProblem(const QString &list, int capacity, int beyond)
{
    return QCoreApplication::translate("Project", "%1: строк сверх %2 не прочитано: %3")
        .arg(list)
        .arg(capacity)
        .arg(beyond);
}

QString rowsMissingProblem(const QString &list, int capacity, int given)
{
    return QCoreApplication::translate("Project", "%1: прочитано строк %2 из %3, остальные не изменены")
        .arg(list)
        .arg(given)
        .arg(capacity);
}

QString repeatedSectionProblem(const QString &tag)
{
    return QCoreApplication::translate("Project", "Раздел %1 повторяется, прочитан первый").arg(tag);
}

void warnStrayText(const QDomElement &element, const QString &name, QStringList *problems)
{
    if (!problems)
        return;
    // Only direct children are looked at; text inside nested elements needs a call of its own.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // A CDATA section is text too.
        const QString text = node.isText() ? node.nodeValue().simplified() : QString();
        // simplified() turns the indentation between elements into an empty string, so it is not
        // reported.
        if (text.isEmpty())
            continue;
        constexpr int shown = 20;
        const QString quoted = text.size() > shown ? text.left(shown) + QStringLiteral("…") : text;
        // Both values go into one arg() call, so a "%2" inside the name is not taken for a
        // placeholder.
        problems->append(
            QCoreApplication::translate("Project", "%1: посторонний текст «%2» не прочитан").arg(name, quoted));
    }
}

QString sectionName(const QString &tag)
{
    return QCoreApplication::translate("Project", "Раздел %1").arg(tag);
}

QString rootName()
{
    return QCoreApplication::translate("Project", "Проект");
}

QString rowName(const QString &list, int row)
{
    return QCoreApplication::translate("Project", "%1, строка %2").arg(list).arg(row);
}

} // namespace DocumentNumbers

#include "problemfolding.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>

namespace {

// One reason as the field rules word it: "«<label>» <where>: <body>; <attribute>)".
struct Reason
{
    // The reason as it was given, for one that is not in that form.
    QString raw;
    bool parsed = false;
    QStringList labels;
    // The text of `where` around its numbers: one piece more than numbers.
    QStringList pieces;
    // The row numbers of `where`, each a set once folded.
    QVector<QVector<int>> numbers;
    QString body;
    // One attribute a label; empty when the body names none.
    QStringList attributes;
};

Reason parse(const QString &problem)
{
    static const QRegularExpression field(QStringLiteral("^«([^»]+)»(?: ([^:]+))?: (.+)$"));
    static const QRegularExpression attribute(QStringLiteral("^(.*\\(.*); ([^;()]+)\\)$"));
    static const QRegularExpression number(QStringLiteral("\\d+"));
    Reason reason;
    reason.raw = problem;
    const QRegularExpressionMatch match = field.match(problem);
    if (!match.hasMatch())
        return reason;
    reason.parsed = true;
    reason.labels = QStringList { match.captured(1) };
    const QString where = match.captured(2);
    int from = 0;
    QRegularExpressionMatchIterator it = number.globalMatch(where);
    while (it.hasNext()) {
        const QRegularExpressionMatch n = it.next();
        reason.pieces.append(where.mid(from, n.capturedStart() - from));
        reason.numbers.append(QVector<int> { n.captured().toInt() });
        from = n.capturedEnd();
    }
    reason.pieces.append(where.mid(from));
    const QRegularExpressionMatch tail = attribute.match(match.captured(3));
    reason.body = tail.hasMatch() ? tail.captured(1) : match.captured(3);
    reason.attributes = QStringList { tail.hasMatch() ? tail.captured(2) : QString() };
    return reason;
}

// "1–12", "1, 2, 4, 6–8".
QString numbersText(const QVector<int> &numbers)
{
    QStringList parts;
    for (int i = 0; i < numbers.size();) {
        int j = i;
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        // Two neighbours are two numbers, three or more a range.
        if (j - i >= 2) {
            parts.append(QStringLiteral("%1–%2").arg(numbers.at(i)).arg(numbers.at(j)));
            i = j + 1;
        } else {
            parts.append(QString::number(numbers.at(i)));
            ++i;
        }
    }
    return parts.join(QStringLiteral(", "));
}

// The words of the kinds' row names, as they read before several rows.
QString plural(const QString &word)
{
    static const QHash<QString, QString> words {
        { QStringLiteral("выхода"), QStringLiteral("выходов") },
        { QStringLiteral("направления"), QStringLiteral("направлений") },
        { QStringLiteral("фазы"), QStringLiteral("фаз") },
        { QStringLiteral("программы"), QStringLiteral("программ") },
        { QStringLiteral("строки"), QStringLiteral("строк") },
        { QStringLiteral("плана"), QStringLiteral("планов") },
        { QStringLiteral("недельного"), QStringLiteral("недельных") },
        { QStringLiteral("суточного"), QStringLiteral("суточных") },
        { QStringLiteral("этапа"), QStringLiteral("этапов") },
        { QStringLiteral("платы"), QStringLiteral("плат") },
        { QStringLiteral("уставки"), QStringLiteral("уставок") },
        { QStringLiteral("специального"), QStringLiteral("специальных") },
        { QStringLiteral("временной"), QStringLiteral("временных") },
        { QStringLiteral("режима"), QStringLiteral("режимов") },
        { QStringLiteral("месяц"), QStringLiteral("месяцы") },
        { QStringLiteral("день"), QStringLiteral("дни") },
    };
    return words.value(word);
}

// The piece before several numbers, its words as they read before them: back
// from the numbers to the punctuation that ends the phrase.
QString pluralPiece(const QString &piece)
{
    QStringList words = piece.split(QLatin1Char(' '));
    for (int i = words.size() - 1; i >= 0; --i) {
        const QString &word = words.at(i);
        if (word.isEmpty())
            continue;
        const QString many = plural(word);
        if (!many.isEmpty())
            words[i] = many;
        else if (!word.at(word.size() - 1).isLetter() && word.at(word.size() - 1) != QLatin1Char('.'))
            break;
    }
    return words.join(QLatin1Char(' '));
}

QString whereText(const Reason &r)
{
    QString where;
    for (int i = 0; i < r.numbers.size(); ++i) {
        where += r.numbers.at(i).size() > 1 ? pluralPiece(r.pieces.at(i)) : r.pieces.at(i);
        where += numbersText(r.numbers.at(i));
    }
    return where + r.pieces.constLast();
}

QString text(const Reason &r)
{
    if (!r.parsed)
        return r.raw;
    QStringList labels;
    for (const QString &label : r.labels)
        labels.append(QStringLiteral("«%1»").arg(label));
    const QString where = whereText(r);
    QString field = labels.join(QStringLiteral(", "));
    if (!where.isEmpty())
        field += QLatin1Char(' ') + where;
    // One attribute for all, or none where the folded labels name several.
    const bool oneAttribute = std::all_of(
        r.attributes.cbegin(), r.attributes.cend(), [&r](const QString &a) { return a == r.attributes.constFirst(); });
    QString body = r.body;
    if (!r.attributes.constFirst().isEmpty())
        body += oneAttribute ? QStringLiteral("; %1)").arg(r.attributes.constFirst()) : QStringLiteral(")");
    return QStringLiteral("%1: %2").arg(field, body);
}

// What two reasons must share to fold on the number at `slot`, or on their
// labels when `slot` is -1.
QString key(const Reason &r, int slot)
{
    QStringList parts { QString::number(slot), r.body, r.pieces.join(QChar(1)) };
    if (slot >= 0)
        parts << r.labels.join(QChar(1)) << r.attributes.join(QChar(1));
    for (int i = 0; i < r.numbers.size(); ++i) {
        if (i != slot)
            parts << numbersText(r.numbers.at(i));
    }
    return parts.join(QChar(2));
}

bool shares(const QVector<int> &a, const QVector<int> &b)
{
    return std::any_of(b.cbegin(), b.cend(), [&a](int n) { return a.contains(n); });
}

// Folds the reasons that share the key into the first of them.
void foldBy(QVector<Reason> &reasons, int slot)
{
    QHash<QString, int> first;
    QVector<Reason> kept;
    for (Reason &r : reasons) {
        if (!r.parsed || (slot >= 0 && slot >= r.numbers.size())) {
            kept.append(std::move(r));
            continue;
        }
        const QString k = key(r, slot);
        const auto found = first.constFind(k);
        if (found == first.constEnd()) {
            first.insert(k, kept.size());
            kept.append(std::move(r));
            continue;
        }
        Reason &into = kept[found.value()];
        // A reason given twice stays twice: only different rows or labels fold.
        const bool twice = slot >= 0 ? shares(into.numbers.at(slot), r.numbers.at(slot))
                                     : std::any_of(r.labels.cbegin(), r.labels.cend(),
                                         [&into](const QString &l) { return into.labels.contains(l); });
        if (twice) {
            kept.append(std::move(r));
        } else if (slot >= 0) {
            into.numbers[slot] += r.numbers.at(slot);
        } else {
            into.labels += r.labels;
            into.attributes += r.attributes;
        }
    }
    // Sorted once the pass is done: the text and the later keys read them in order.
    if (slot >= 0) {
        for (Reason &r : kept) {
            if (slot < r.numbers.size())
                std::sort(r.numbers[slot].begin(), r.numbers[slot].end());
        }
    }
    reasons = kept;
}

} // namespace

namespace ProblemFolding {

QStringList fold(const QStringList &problems)
{
    QVector<Reason> reasons;
    reasons.reserve(problems.size());
    int positions = 0;
    for (const QString &problem : problems) {
        reasons.append(parse(problem));
        positions = qMax(positions, int(reasons.constLast().numbers.size()));
    }
    // The last number first: the rows of one plan, then the plans.
    for (int slot = positions - 1; slot >= 0; --slot)
        foldBy(reasons, slot);
    foldBy(reasons, -1);
    QStringList folded;
    folded.reserve(reasons.size());
    for (const Reason &r : qAsConst(reasons))
        folded.append(text(r));
    return folded;
}

} // namespace ProblemFolding

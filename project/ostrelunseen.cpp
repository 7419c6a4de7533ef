#include "ostrelunseen.h"

#include "ostrelconfig.h"
#include "ostrelregistermap.h"
#include "programname.h"

#include <QCoreApplication>

#include <algorithm>

namespace OstrelUnseen {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

// "<field>: «<value>» <why>; значение сохранено": the project keeps it.
QString kept(const QString &field, const QString &value, const QString &why)
{
    return tr("%1: «%2» %3; значение сохранено").arg(field, value, why);
}

// "<field>: «<value>» <why>; принято «<shown>»": the project takes what the page shows.
QString taken(const QString &field, const QString &value, const QString &why, const QString &shown)
{
    return tr("%1: «%2» %3; принято «%4»").arg(field, value, why, shown);
}

bool is32Outputs(const OstrelConfig &c)
{
    return c.powerOuts.size() <= OstrelConfig::OutputCount32;
}

// The leading outputs whose tiles the outputs page shows.
int shownOutputs(const OstrelConfig &c, bool extensionShown)
{
    constexpr int extensionFirst = 24;
    const int shown = is32Outputs(c) ? (extensionShown ? OstrelConfig::OutputCount32 : extensionFirst)
                                     : qBound(0, c.boardCount, 6) * OstrelConfig::OutputsPerBoard;
    return qMin(shown, c.powerOuts.size());
}

// The direction numbers of the bits set in the mask, "5, 7".
QString directionList(quint64 mask)
{
    QStringList numbers;
    for (int j = 0; j < 64; ++j) {
        if (mask & (quint64(1) << j))
            numbers << QString::number(j + 1);
    }
    return numbers.join(QStringLiteral(", "));
}

QString colourName(int code)
{
    return code == 4 ? QStringLiteral("K1") : QStringLiteral("K2");
}

void settleDirections(OstrelConfig &c, QStringList *problems)
{
    const int used = c.usedDirectionCount();
    for (int k = used + 1; k < c.directions.size(); ++k) {
        const int type = c.directions.at(k).type;
        if (type != 0)
            problems->append(kept(OstrelRules::directionType.fieldText(OstrelConfig::directionName(k)),
                QString::number(type), tr("после неиспользуемого направления %1 не показан").arg(used + 1)));
    }
    const int rows = qBound(0, c.phaseCount, c.phases.size());
    const quint32 shown = used >= 32 ? ~quint32(0) : (quint32(1) << used) - 1;
    for (int p = 0; p < rows; ++p) {
        const quint32 unseen = c.phases.at(p).directionMask & ~shown;
        if (unseen != 0)
            problems->append(kept(OstrelRules::phaseDirections.fieldText(OstrelConfig::phaseName(p)),
                directionList(unseen), tr("не используются, столбцов нет")));
    }
    // Mask i has a cell for each direction j after it among the used ones.
    for (int i = 0; i < c.conflicts.size(); ++i) {
        const quint32 cells = i + 1 < used ? shown & ~((quint32(2) << i) - 1) : 0;
        const quint32 unseen = c.conflicts.at(i) & ~cells;
        if (unseen != 0)
            problems->append(kept(OstrelRules::conflict.fieldText(OstrelConfig::conflictName(i)), directionList(unseen),
                tr("не показаны, ячеек нет")));
    }
}

// The current of output i that the page shows no set-point of: kind 4
// shows one set-point for outputs 1 to 4 and one for 5 to 8 of a board.
void settleCurrent(const OstrelConfig &c, int i, QStringList *problems)
{
    const bool own = is32Outputs(c) ? i < 8 || i >= 28 : i % 4 == 0;
    const int current = c.powerOuts.at(i).current;
    const QString field = OstrelRules::current.fieldText(OstrelConfig::outputName(i));
    const QString value = OstrelRules::current.shownValue(current);
    if (own && current < 2) {
        problems->append(kept(field, value, tr("меньше 0.02: редактор уставки его не принимает")));
    } else if (!own && !is32Outputs(c)) {
        // The page's save writes 0 here, an older one the set-point: both are
        // what the page shows.
        const int served = i - i % 4;
        if (current != 0 && current != c.powerOuts.at(served).current)
            problems->append(kept(field, value,
                tr("не показана: выход под уставкой выхода %1 («%2»)")
                    .arg(served + 1)
                    .arg(OstrelRules::current.shownValue(c.powerOuts.at(served).current))));
    }
}

void settleOutputs(const OstrelConfig &c, bool extensionShown, QStringList *problems)
{
    const int used = c.usedDirectionCount();
    const int shown = shownOutputs(c, extensionShown);
    for (int i = 0; i < shown; ++i) {
        const PowerOutEntry &out = c.powerOuts.at(i);
        const QString field = OstrelRules::outputDirection.fieldText(OstrelConfig::outputName(i));
        if (out.direction != 0 && (out.colorID == 4 || out.colorID == 5))
            // The tile of a special code shows "нет"; the direction's mask holds the output.
            problems->append(kept(field, QString::number(out.direction),
                tr("не показано у выхода цвета «%1», плитка показывает «нет»").arg(colourName(out.colorID))));
        else if (out.direction > used && out.direction <= c.directions.size())
            problems->append(
                kept(field, QString::number(out.direction), tr("не используется, плитка показывает «нет»")));
        settleCurrent(c, i, problems);
    }
}

// What an output record holds, "цвет 3, направление 1"; empty when nothing.
QString heldOutput(const PowerOutEntry &out)
{
    QStringList parts;
    if (out.colorID != 0)
        parts << tr("цвет %1").arg(out.colorID);
    if (out.direction != 0)
        parts << tr("направление %1").arg(out.direction);
    if (out.faultControl)
        parts << tr("контроль исправности");
    if (out.current != 0)
        parts << tr("уставка %1").arg(OstrelRules::current.shownValue(out.current));
    return parts.join(QStringLiteral(", "));
}

// The boards past the board count (kind 4) and the phases past the phase
// count come only from a file or a controller: removing a board zeroes it,
// and the phase page's save clears the phases past its rows. What they hold
// is named and cleared, so that the project holds what its pages show.
void settleBeyondCounts(OstrelConfig &c, QStringList *problems)
{
    if (!is32Outputs(c)) {
        constexpr int boardsShown = 6;
        const int boards = qBound(0, c.boardCount, boardsShown);
        for (int b = boards; b < boardsShown; ++b) {
            QStringList held;
            for (int o = 0; o < OstrelConfig::OutputsPerBoard; ++o) {
                const int i = b * OstrelConfig::OutputsPerBoard + o;
                if (i >= c.powerOuts.size())
                    break;
                const QString what = heldOutput(c.powerOuts.at(i));
                if (!what.isEmpty())
                    held << tr("выход %1: %2").arg(i + 1).arg(what);
                c.powerOuts[i] = PowerOutEntry();
            }
            if (!held.isEmpty())
                problems->append(tr("%1: плата %2 за количеством плат (%3) хранит значения (%4); принято: плата "
                                    "очищена, как при её удалении")
                                     .arg(OstrelRules::boardCount.fieldText(QString()))
                                     .arg(b + 1)
                                     .arg(boards)
                                     .arg(held.join(QStringLiteral("; "))));
        }
    }
    const int rows = qBound(0, c.phaseCount, c.phases.size());
    for (int p = rows; p < c.phases.size(); ++p) {
        PhaseEntry &phase = c.phases[p];
        QStringList held;
        if (phase.directionMask != 0)
            held << tr("направления %1").arg(directionList(phase.directionMask));
        if (phase.minTime != 0)
            held << tr("мин. время %1").arg(phase.minTime);
        phase = PhaseEntry();
        if (!held.isEmpty())
            problems->append(tr("%1: фаза %2 за количеством фаз (%3) хранит значения (%4); принято: фаза очищена, "
                                "как при сохранении страницы «Фазы»")
                                 .arg(OstrelRules::phaseCount.fieldText(QString()))
                                 .arg(p + 1)
                                 .arg(rows)
                                 .arg(held.join(QStringLiteral(", "))));
    }
}

} // namespace

void settle(OstrelConfig &c, bool extensionShown, QStringList *problems)
{
    QStringList unread;
    if (!problems)
        problems = &unread;
    const QString name = ProgramName::problem(c.programDescription);
    if (!name.isEmpty()) {
        // What the page's editor holds and the controller is sent.
        problems->append(name);
        c.programDescription = ProgramName::held(c.programDescription);
    }
    settleBeyondCounts(c, problems);
    settleOutputs(c, extensionShown, problems);
    settleDirections(c, problems);
}

void settleRead(OstrelConfig &c, bool extensionShown, QStringList *problems)
{
    QStringList unread;
    if (!problems)
        problems = &unread;
    const int shown = shownOutputs(c, extensionShown);
    for (int i = 0; i < 64; ++i) {
        QStringList claims;
        for (int k = 0; k < c.directions.size(); ++k) {
            if (c.directions.at(k).outputMask & (quint64(1) << i))
                claims << QString::number(k + 1);
        }
        const QString field = OstrelRules::outputDirection.fieldText(OstrelConfig::outputName(i));
        // Kind 5's mask bits of outputs 33 to 64, kind 4's of 49 to 64.
        if (i >= c.powerOuts.size() && !claims.isEmpty())
            problems->append(
                tr("%1: «%2» такого выхода нет; записывается обратно в контроллер, в файл проекта не сохраняется")
                    .arg(field, claims.join(", ")));
        else if (i < shown && claims.size() > 1)
            // The read takes the last mask, as the write then sends it.
            problems->append(taken(
                field, claims.join(QStringLiteral(", ")), tr("выход в масках нескольких направлений"), claims.last()));
    }
    // The controller's slots past this kind's outputs (kind 5's 33-48): the
    // write sends back what was read, but no page and no document holds them.
    const QVector<quint16> &spare = c.spareOutputRegisters;
    if (std::any_of(spare.cbegin(), spare.cend(), [](quint16 r) { return r != 0; })) {
        const int first = c.powerOuts.size() + 1;
        const int last = c.powerOuts.size() + spare.size() / OstrelRegisterMap::OutputRegisters;
        problems->append(tr("Выходы %1–%2: значения контроллера не показаны ни на одной странице; записываются "
                            "обратно в контроллер, в файл проекта не сохраняются")
                             .arg(first)
                             .arg(last));
    }
    settle(c, extensionShown, problems);
}

bool extensionServes(const OstrelConfig &c)
{
    for (int i = 24; i < 32 && i < c.powerOuts.size(); ++i) {
        if (c.powerOuts.at(i).direction > 0)
            return true;
    }
    return false;
}

} // namespace OstrelUnseen

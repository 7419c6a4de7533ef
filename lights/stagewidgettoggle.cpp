/*
 * Shows one stage's signal state as the colour of a push button and moves to the next state on
 * each click. The index into the state list is the only thing that changes: clicks and setToggled
 * alter it, then updateStyle turns it into a style sheet through styleText and stateColor. The
 * button is attached separately and may be replaced or missing; the index survives that, and the
 * next button is painted from it.
 */
#include "stagewidgettoggle.h"

#include <QPushButton>
#include <QStringList>

StageWidgetToggle::StageWidgetToggle(const QList<int> &states, QObject *parent)
    : QObject(parent)
    , m_states(states)
{
    updateStyle();
}

void StageWidgetToggle::setButton(QPushButton *button)
{
    // Without this a replaced button would go on stepping the index; all its connections to this
    // object go at once.
    if (m_button)
        disconnect(m_button, nullptr, this, nullptr);
    m_button = button;
    if (!button)
        return;
    // Slots run in the order they were connected, so the index advances first and a listener of
    // changeValue reads the new value().
    connect(button, &QPushButton::clicked, this, &StageWidgetToggle::buttonToggled);
    connect(button, &QPushButton::clicked, this, &StageWidgetToggle::changeValue);
    updateStyle();
}

int StageWidgetToggle::value() const
{
    return m_button ? m_index : 0;
}

void StageWidgetToggle::setToggled(int t)
{
    // With three states, 0 to 2 are kept while 3 or -1 becomes 0. No changeValue follows, so
    // loading a value does not look like a click.
    m_index = t >= 0 && t < m_states.size() ? t : 0;
    updateStyle();
}

void StageWidgetToggle::buttonToggled()
{
    ++m_index;
    // After the last state the index wraps: with four states 3 becomes 4 and then 0. An empty list
    // keeps it at 0.
    if (m_index >= m_states.size())
        m_index = 0;
    updateStyle();
}

QString StageWidgetToggle::redYellowStyle()
{
    // The two colours meet between 0.499 and 0.5, so the edge looks sharp instead of blended: red
    // on the upper half, yellow on the lower.
    const QStringList stops { QStringLiteral("stop:0 #D53032"), QStringLiteral("stop:0.499 #D53032"),
        QStringLiteral("stop:0.5 #CFB53B"), QStringLiteral("stop:1 #CFB53B") };
    return QStringLiteral("qlineargradient(x1:0.5, y1:0, x2:0.5, y2:1,") + stops.join(QLatin1Char(','))
        + QLatin1Char(')');
}

QString StageWidgetToggle::blinkingGreenStyle()
{
    // Five upright bands, each a fifth of the width, alternate light and dark green. The picture
    // is static; the stripes alone tell this state from steady green.
    const QStringList stops { QStringLiteral("stop:0 #57EF64"), QStringLiteral("stop:0.199 #57EF64"),
        QStringLiteral("stop:0.2 #317F43"), QStringLiteral("stop:0.399 #317F43"), QStringLiteral("stop:0.4 #57EF64"),
        QStringLiteral("stop:0.599 #57EF64"), QStringLiteral("stop:0.6 #317F43"), QStringLiteral("stop:0.799 #317F43"),
        QStringLiteral("stop:0.8 #57EF64"), QStringLiteral("stop:1 #57EF64") };
    return QStringLiteral("qlineargradient(x1:0, y1:0.5, x2:1, y2:0.5,") + stops.join(QLatin1Char(','))
        + QLatin1Char(')');
}

QString StageWidgetToggle::stateColor(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("transparent");
    case 1:
        return QStringLiteral("#D53032");
    case 2:
        return redYellowStyle();
    case 3:
        return QStringLiteral("#228B22");
    case 4:
        return blinkingGreenStyle();
    case 5:
        return QStringLiteral("#CFB53B");
    default:
        return QString();
    }
}

QString StageWidgetToggle::styleText() const
{
    // The range test keeps at() from being called on an empty state list, which shows as
    // transparent.
    const QString color
        = m_index >= 0 && m_index < m_states.size() ? stateColor(m_states.at(m_index)) : QStringLiteral("transparent");
    return QStringLiteral("QPushButton { border: 1px solid #cccccc; border-radius: 2px; height: 12px; "
                          "background-color:")
        + color
        + QStringLiteral("; }"
                         // A locked program keeps the state colour but loses the light frame.
                         " QPushButton:disabled { border-color: rgb(70, 70, 70); }");
}

void StageWidgetToggle::updateStyle()
{
    if (m_button)
        m_button->setStyleSheet(styleText());
}

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>

// Steps one direction button of a stage through its list of signal states
// (codes 0 dark, 1 red, 2 red with yellow, 3 green, 4 blinking green,
// 5 yellow) and colours the button after the current one.
class StageWidgetToggle : public QObject
{
    Q_OBJECT

public:
    StageWidgetToggle(const QList<int> &states, QObject *parent = nullptr);

    // Attaches the button (null detaches it); the index is kept either way.
    void setButton(QPushButton *button);
    QPushButton *button() const { return m_button; }
    // The index of the current state while a button is attached, else 0.
    int value() const;
    void updateStyle();
    // The style text of the current state.
    QString styleText() const;

    static QString redYellowStyle();
    static QString blinkingGreenStyle();
    static QString stateColor(int code);

public slots:
    // An index outside the state list becomes 0.
    virtual void setToggled(int t);
    void buttonToggled();

signals:
    // Emitted on every click, after the index has advanced.
    void changeValue();

private:
    QPointer<QPushButton> m_button;
    int m_index = 0;
    QList<int> m_states;
};

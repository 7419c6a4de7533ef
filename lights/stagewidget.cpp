/*
 * Holds and edits one stage in its own widgets and arrays: toggles, green times per program,
 * blinking times, transition times and call flags. Loading goes through setStageData,
 * setProgramTimes and setBlinkTimes, reading back through the matching getters. Edits of times and
 * toggles end in recompute, which emits timesChanged. The green field shows one program at a time
 * and writes into the slot m_program points to, so the order of changing program and field
 * matters. Toggles exist for all columns from the start, while buttons and blinking boxes come and
 * go with updateDirectionButtons.
 */
#include "stagewidget.h"
#include "ui_stagewidget.h"

#include "fieldrulebinder.h"
#include "lightsrules.h"
#include "stagewidgettoggle.h"

#include <QPushButton>
#include <QSpinBox>

namespace {

// The text goes in as the value of background-color, so it may be anything a style sheet accepts
// there, not only a hex colour.
QString chipStyle(const QString &color)
{
    // A selector, so that the chip's tooltip is not drawn with its colour.
    return QStringLiteral("QPushButton { border-radius: 2px; background-color: ") + color + QStringLiteral("; }");
}

} // namespace

StageWidget::StageWidget(int number, int greenTime, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::StageWidget)
    , m_number(number)
    , m_blinkTimes(columnCount + 1, 0)
{
    ui->setupUi(this);
    FieldRuleBinder::bind(ui->redTime, LightsRules::tpr);
    FieldRuleBinder::bind(ui->redYTime, LightsRules::tpy);
    FieldRuleBinder::bind(ui->yellowTime, LightsRules::tya);
    FieldRuleBinder::bind(ui->greenTime, LightsRules::programTime);

    // A negative time is stored as it is, but the field is not set from it.
    for (int &t : m_greenTimes)
        t = greenTime;
    // Stages count from 0 inside and from 1 on screen.
    ui->stageNumber->setText(QString::number(number + 1));

    const QList<int> redGreen { 1, 3 };
    // Made once for all columns, so a column's state can be set before its button exists and
    // outlives the button.
    for (int c = 0; c < columnCount; ++c) {
        auto *t = new StageWidgetToggle(redGreen, this);
        connect(t, &StageWidgetToggle::changeValue, this, &StageWidget::changeMaxGreenTime);
        m_toggles.append(t);
    }
    m_blinkBoxes.fill(nullptr, columnCount);

    m_program = 1;
    if (m_greenTimes[0] >= 0)
        ui->greenTime->setValue(m_greenTimes[0]);

    ui->ccRed->setStyleSheet(chipStyle(QStringLiteral("#D53032")));
    ui->ccRedY->setStyleSheet(chipStyle(StageWidgetToggle::redYellowStyle()));
    ui->ccGreen->setStyleSheet(chipStyle(QStringLiteral("#57EF64")));
    ui->ccBlink->setStyleSheet(chipStyle(StageWidgetToggle::blinkingGreenStyle()));
    ui->ccYellow->setStyleSheet(chipStyle(QStringLiteral("#CFB53B")));
    // The times are named by their colours; the rules' labels name them in words.
    ui->redTime->setToolTip(LightsRules::tpr.labelText());
    ui->redYTime->setToolTip(LightsRules::tpy.labelText());
    ui->yellowTime->setToolTip(LightsRules::tya.labelText());
    ui->greenTime->setToolTip(LightsRules::programTime.labelText());

    // Only the first stage shows the transition and blinking-green times.
    if (number > 0) {
        // Hidden, not removed: stageData and setStageData use these fields on every stage without
        // asking for its number.
        ui->frameRed->hide();
        ui->frameRedY->hide();
        ui->frameYellow->hide();
        ui->frameBlink->hide();
    }

    // Connected last, so the values set above recompute nothing.
    connect(ui->greenTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &StageWidget::greenTime_valueChanged);
    connect(ui->redTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &StageWidget::changeMaxGreenTime);
    connect(ui->yellowTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &StageWidget::changeMaxGreenTime);
    connect(ui->redYTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &StageWidget::changeMaxGreenTime);
}

StageWidget::~StageWidget()
{
    // Frees only the struct of pointers; the widgets in it are children and go with this widget.
    delete ui;
}

// Listeners may read the stage back at once, so callers store the new value before they come here.
void StageWidget::recompute()
{
    emit timesChanged();
}

void StageWidget::setProgram(int program)
{
    // Must come before setValue: the field's change signal stores into the slot of m_program.
    // Going from program 1 to 2 the other way round would write program 2's time over program 1's.
    m_program = program;
    if (program >= 1 && program <= LightsConfig::programCount && m_greenTimes[program - 1] >= 0)
        ui->greenTime->setValue(m_greenTimes[program - 1]);
}

int StageWidget::greenTime(int program) const
{
    if (program < 1 || program > LightsConfig::programCount)
        return -1;
    return m_greenTimes[program - 1];
}

// A negative value or an unknown program is dropped without touching the field. While program 1 is
// shown, setting 30 for program 5 puts 30 in the field and so into program 1 as well.
void StageWidget::setGreenTime(int value, int program)
{
    if (program == 0)
        program = m_program;
    if (value < 0 || program < 1 || program > LightsConfig::programCount)
        return;
    m_greenTimes[program - 1] = value;
    // The field stands for the shown program: its slot stores the value there too.
    ui->greenTime->setValue(value);
}

QString StageWidget::togglesString() const
{
    QString text;
    text.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        // A column without a button reads 0 even if its toggle still remembers green. With two
        // columns placed, green and red, the text is "10" followed by thirty zeros.
        const int v = c < m_columnsPlaced ? m_toggles.at(c)->value() : 0;
        text.append(QChar('0' + v));
    }
    return text;
}

void StageWidget::setTogglesString(const QByteArray &text)
{
    if (text.size() != columnCount)
        return;
    // Columns without a button are set too, so stages can be loaded before the directions are
    // placed. The cast gives bytes above 127 the same negative result whether or not the
    // platform's char is signed.
    for (int c = 0; c < columnCount; ++c)
        m_toggles.at(c)->setToggled(static_cast<signed char>(text.at(c)) - '0');
}

void StageWidget::setBlinkTimes(const QVector<int> &times)
{
    // Stored first because each setValue that changes a box runs blinkValueChanged, which writes
    // into this list. Times without a box are kept for when their column is placed.
    m_blinkTimes = times;
    for (int c = 0; c < times.size() && c < m_blinkBoxes.size(); ++c) {
        if (QSpinBox *box = m_blinkBoxes.at(c))
            box->setValue(times.at(c));
    }
    // Needed although changed boxes have signalled already: times without a box, or equal to what
    // the box shows, raise no signal.
    recompute();
}

void StageWidget::setEditable(bool on)
{
    // Remembered because columns placed later take their enabled state from it.
    m_editable = on;
    for (int c = 0; c < m_columnsPlaced; ++c) {
        if (QPushButton *b = directionButton(c))
            b->setEnabled(on);
        if (QSpinBox *box = m_blinkBoxes.at(c))
            box->setEnabled(on);
    }
    ui->redTime->setEnabled(on);
    ui->redYTime->setEnabled(on);
    ui->yellowTime->setEnabled(on);
    ui->kvpp->setEnabled(on);
    ui->kvpp1->setEnabled(on);
    ui->kvpp2->setEnabled(on);
}

StageData StageWidget::stageData() const
{
    StageData data;
    data.tpr = static_cast<quint16>(ui->redTime->value());
    data.tpy = static_cast<quint16>(ui->redYTime->value());
    data.tya = static_cast<quint16>(ui->yellowTime->value());
    // One byte a column, which gives exactly the length setTogglesString insists on, so the result
    // can be loaded back.
    data.greenToggle = togglesString().toLatin1();
    data.kvpp1 = ui->kvpp1->isChecked();
    data.kvpp2 = ui->kvpp2->isChecked();
    data.kvpp = ui->kvpp->isChecked();
    return data;
}

void StageWidget::setStageData(const StageData &data)
{
    ui->kvpp1->setChecked(data.kvpp1);
    ui->kvpp2->setChecked(data.kvpp2);
    ui->kvpp->setChecked(data.kvpp);
    // Each time field that changes emits timesChanged on its own, so listeners may run while the
    // stage is only partly loaded.
    ui->redTime->setValue(data.tpr);
    ui->redYTime->setValue(data.tpy);
    ui->yellowTime->setValue(data.tya);
    setTogglesString(data.greenToggle);
}

QVector<int> StageWidget::programTimes() const
{
    QVector<int> times;
    for (int program = 1; program <= LightsConfig::programCount; ++program)
        times.append(greenTime(program));
    return times;
}

void StageWidget::setProgramTimes(const QVector<int> &times)
{
    if (times.size() != LightsConfig::programCount)
        return;
    // Counting down repairs what the shared field overwrites. With program 1 shown and times 10
    // and 20 for programs 1 and 2, storing 20 also puts it into program 1, and the last pass sets
    // program 1 back to 10.
    for (int program = LightsConfig::programCount; program >= 1; --program)
        setGreenTime(times.at(program - 1), program);
}

// Adds or removes columns at the right end only, so the remaining ones keep their widgets and
// indexes. A count above columnCount changes nothing.
void StageWidget::updateDirectionButtons(int directionCount)
{
    const int wanted = directionCount;
    if (wanted > columnCount)
        return;

    while (m_columnsPlaced > wanted) {
        const int c = m_columnsPlaced - 1;
        StageWidgetToggle *t = m_toggles.at(c);
        if (QPushButton *b = t->button()) {
            ui->gridLayout->removeWidget(b);
            // deleteLater waits for the event loop, so the button is hidden now to keep it from
            // showing outside the layout.
            b->hide();
            b->deleteLater();
        }
        // The toggle keeps its index for when the column comes back.
        t->setButton(nullptr);
        if (QSpinBox *box = m_blinkBoxes.at(c)) {
            ui->gridLayoutBlink->removeWidget(box);
            box->hide();
            // Until it is deleted the box could still signal; cutting the connection keeps it from
            // changing a blinking time whose column is gone. The time itself stays in
            // m_blinkTimes.
            box->disconnect(this);
            box->deleteLater();
            m_blinkBoxes[c] = nullptr;
        }
        --m_columnsPlaced;
    }

    while (m_columnsPlaced < wanted) {
        const int c = m_columnsPlaced;
        auto *button = new QPushButton(ui->stageButtonsFrame);
        button->setFlat(true);
        button->setFixedSize(48, 24);
        button->setEnabled(m_editable);
        button->setToolTip(LightsRules::toggle.labelText());
        m_toggles.at(c)->setButton(button);
        ui->gridLayout->addWidget(button, 0, c);

        if (m_number == 0) {
            auto *box = new QSpinBox(ui->frameBlink_2);
            box->setObjectName(QStringLiteral("stageTime_blink"));
            FieldRuleBinder::bind(box, LightsRules::blinkTime);
            box->setToolTip(LightsRules::blinkTime.labelText());
            box->setAlignment(Qt::AlignCenter);
            box->setFixedSize(48, 32);
            // blinkValueChanged reads this property to learn which column the box stands for.
            box->setProperty("column", c);
            // Brings back the time the column had before. It is set before the connection below,
            // so placing columns does not trigger a recompute.
            box->setValue(c < m_blinkTimes.size() ? m_blinkTimes.at(c) : 0);
            box->setEnabled(m_editable);
            ui->gridLayoutBlink->addWidget(box, 0, c);
            connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &StageWidget::blinkValueChanged);
            m_blinkBoxes[c] = box;
        }
        ++m_columnsPlaced;
    }
}

// Only displays a total worked out elsewhere and leaves the stored green times alone. Calling
// recompute here could loop with a listener that sets the total on timesChanged.
void StageWidget::setAllGreenTime(int value)
{
    ui->allgreenTime->setValue(value);
}

// Unlike directionButton and blinkBox, this also answers for columns not placed yet.
StageWidgetToggle *StageWidget::toggle(int column) const
{
    return column >= 0 && column < m_toggles.size() ? m_toggles.at(column) : nullptr;
}

QPushButton *StageWidget::directionButton(int column) const
{
    if (column < 0 || column >= m_columnsPlaced)
        return nullptr;
    return m_toggles.at(column)->button();
}

QSpinBox *StageWidget::blinkBox(int column) const
{
    if (column < 0 || column >= m_columnsPlaced)
        return nullptr;
    return m_blinkBoxes.at(column);
}

void StageWidget::blinkValueChanged(int value)
{
    // Works only as a slot: called directly there is no sender, and nothing is stored.
    QObject *box = sender();
    if (!box)
        return;
    const int column = box->property("column").toInt();
    if (column < 0)
        return;
    // A list given shorter than the columns grows to take the change.
    if (column >= m_blinkTimes.size())
        m_blinkTimes.resize(column + 1);
    m_blinkTimes[column] = value;
    recompute();
}

void StageWidget::greenTime_valueChanged(int value)
{
    // With no valid program shown the value has no slot and is not stored, but listeners are still
    // told.
    if (value >= 0 && m_program >= 1 && m_program <= LightsConfig::programCount)
        m_greenTimes[m_program - 1] = value;
    recompute();
}

// Takes no argument, so the toggles' signal and those of the transition fields can share it.
void StageWidget::changeMaxGreenTime()
{
    recompute();
}

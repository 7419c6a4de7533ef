/*
 * Shows and edits one output: its colour code, direction and fault control. The colour code
 * governs the direction, as codes above 3 force it to 0 and disable the selector. showOutput fills
 * the tile and notes what it ended up showing; storeOutput compares against that note and writes
 * only after a change.
 */
#include "poweroutplate.h"
#include "ui_poweroutplate.h"

#include "projectostrel.h"
#include "stackwidget.h"
#include "tracecategories.h"

#include <QDebug>
#include <QIcon>

namespace {

ProjectOstrel *projectOf(const QWidget *widget)
{
    return ProjectOstrel::of(widget);
}

} // namespace

PowerOutPlate::PowerOutPlate(int boardIndex, int outputIndex, bool lockControl, QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::PowerOut2)
    , m_outputIndex(outputIndex)
    , m_boardIndex(boardIndex)
{
    ui->setupUi(this);
    ui->label_Number->setText(QString::number(outputIndex + 1));
    // A board starts red, yellow, green, green, twice over.
    static const int initialCodes[] = { 1, 2, 3, 3 };
    setColorCode(initialCodes[outputIndex % 4]);
    ui->control->setEnabled(!lockControl);
    ProjectOstrel *project = projectOf(this);
    setDirections(project ? project->directionNames() : QStringList(), 0);
    markShown();
}

PowerOutPlate::~PowerOutPlate()
{
    delete ui;
}

void PowerOutPlate::setColorCode(int code)
{
    static const char *const images[] = { ":/img/powerout1.png", ":/img/powerout2.png", ":/img/powerout3.png",
        ":/img/poweroutK1.png", ":/img/poweroutK2.png" };
    // A code above 5 leaves the tile as it was, and one below 1 counts as 1, so the image index
    // stays within 0 to 4.
    if (code > 5)
        return;
    m_colorCode = qMax(1, code);
    ui->colorCode->setIcon(QIcon(QString::fromLatin1(images[m_colorCode - 1])));
    ui->colorCode->setIconSize(QSize(22, 22));
    qCDebug(lcPages) << "PowerOut " << m_outputIndex << "color code set to" << m_colorCode;
    // The special codes drive no direction.
    const bool special = m_colorCode > 3;
    if (special)
        ui->comboBox_dir->setCurrentIndex(0);
    ui->comboBox_dir->setEnabled(!special);
}

void PowerOutPlate::setDirections(const QStringList &names, int index)
{
    // "нет" takes position 0 and the names follow, so a position in the selector equals the stored
    // direction number.
    ui->comboBox_dir->clear();
    ui->comboBox_dir->addItem(tr("нет"));
    ui->comboBox_dir->addItems(names);
    // A special code keeps "нет" whatever the record says, and so does a
    // direction that is not in use (removed on the directions page): the
    // output then serves none rather than showing a blank selector.
    const bool listed = index >= 0 && index <= names.size();
    // With 4 names the valid positions are 0 to 4; a stored direction of 6 shows position 0.
    ui->comboBox_dir->setCurrentIndex(m_colorCode > 3 || !listed ? 0 : index);
}

int PowerOutPlate::direction() const
{
    return m_colorCode > 3 ? 0 : ui->comboBox_dir->currentIndex();
}

bool PowerOutPlate::isControlled() const
{
    return ui->control->isChecked();
}

void PowerOutPlate::setControlled(bool controlled)
{
    ui->control->setChecked(controlled);
}

void PowerOutPlate::showOutput(const PowerOutEntry &out, const QStringList &names)
{
    // The colour code goes first because setDirections reads it to decide whether a direction may
    // be shown.
    setColorCode(out.colorID);
    setControlled(out.faultControl);
    setDirections(names, out.direction);
    markShown();
}

void PowerOutPlate::storeOutput(PowerOutEntry &out) const
{
    // Protects values the tile cannot show: a record with direction 6 among 4 names shows 0, still
    // reads 0 when saved, and so keeps its 6.
    if (colorCode() == m_shownColorCode && direction() == m_shownDirection && isControlled() == m_shownControlled)
        return;
    // One change writes all three values, so the record then matches the tile completely.
    out.colorID = colorCode();
    out.direction = direction();
    out.faultControl = isControlled();
}

// Reads back from the widgets, not from the record, so a value adjusted for display does not count
// as the user's change.
void PowerOutPlate::markShown()
{
    m_shownColorCode = colorCode();
    m_shownDirection = direction();
    m_shownControlled = isControlled();
}

void PowerOutPlate::on_colorCode_clicked()
{
    // The project picks the next code from the current one and the output's place; without a
    // project a click changes nothing.
    if (ProjectOstrel *project = projectOf(this))
        setColorCode(project->nextColorCode(m_colorCode, m_boardIndex, m_outputIndex));
}

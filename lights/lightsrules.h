#pragma once

#include "fieldrule.h"
#include "lightsrecords.h"

#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QVector>

// Every rule of the lights kind's fields, which its document reader, its
// device read, its writers and its editors share; the set-point's range is
// its editor's (setPointRule). The labels are those the pages show, on the
// field, over its column or as its tooltip; the ranges are those of the
// fields' editors.
namespace LightsRules {

// ---- stages ("Программы") ----

// The transition times of the stage editor's spin boxes. The yellow time's
// attribute begins with a Cyrillic Te: documents carry it so, and the Latin
// spelling is another attribute.
extern const FieldRule tpr;
extern const FieldRule tpy;
extern const FieldRule tya;
// The call buttons of a stage.
extern const FieldRule kvpp1;
extern const FieldRule kvpp2;
extern const FieldRule kvpp;
// The green time of a stage in one program, the text of a `program` element.
// Out of range it becomes a new stage's 30 s.
extern const FieldRule programTime;
// The blinking-green time of a direction column, one value of the list.
extern const FieldRule blinkTime;
// The program-wide values of the programs page.
extern const FieldRule minStageTime;
extern const FieldRule timeRU;
extern const FieldRule delayPP;
// The call choice holds 0 or 1; any other code shows as its nearest bound.
extern const FieldRule callMode;

// ---- outputs ("Направления") ----

// The output tile's direction, type and colour. Direction 0 is kept: a tile
// filled from a controller whose output registers are blank holds it and
// saves it so, and its box shows it.
extern const FieldRule direction;
extern const FieldRule outputType;
extern const FieldRule color;
extern const FieldRule control;
// "32 ключа".
extern const FieldRule additionalKeys;

// ---- schedule ("Расписание") ----

extern const FieldRule schedulePos;
extern const FieldRule scheduleStart;
extern const FieldRule scheduleEnd;
extern const FieldRule scheduleDays;
// The mode of a special row (0, 1, 2, 4 or 8); a temporary-program row has
// no choice and holds 0.
extern const FieldRule scheduleMode;
extern const FieldRule scheduleNoMode;
// The mode of schedule row `type` from a document's row or a controller's
// byte: a special row's by its rule; a temporary program row's, which no page
// shows, is taken as 0, and any other value named.
void takeScheduleMode(const QDomElement &row, int type, QStringList *problems, uchar *program);
void takeCheckedScheduleMode(qint64 value, int type, QStringList *problems, uchar *program);

// ---- synchronisation ("Синхронизация") ----

extern const FieldRule syncMode;
extern const FieldRule ustNumber;
extern const FieldRule delay1;
extern const FieldRule delay2;
extern const FieldRule delay3;
extern const FieldRule delay4;
extern const FieldRule subNet;
extern const FieldRule timeModeMask;
// The set-point change times, BCD words.
extern const FieldRule syncTime1;
extern const FieldRule syncTime2;
extern const FieldRule syncTime3;
extern const FieldRule syncTime4;
// The time synchronisation word: a BCD time, bit 15 on while it is enabled.
extern const FieldRule timeSync;
extern const FieldRule factor;
extern const FieldRule divider;
extern const FieldRule filter;
// The synchronisation counter; its box takes the positive ints.
extern const FieldRule counter;
extern const FieldRule timeZone;

// ---- lists of a stage ----

// One direction's state in a stage's toggle list: the stage's toggle button
// shows red (0) or green (1); a '2', which it shows red, is taken as red.
extern const FieldRule toggle;
// The length of the green toggle list: one state per direction column.
extern const FieldRule greenToggleCount;
// The number of a stage's green times: one per program.
extern const FieldRule programCount;

// ---- the controller's battery protection ("Параметры защиты АКБ") ----

// Registers 25, 24 and 26, in tenths of a volt.
extern const FieldRule voltageFlashing;
extern const FieldRule voltageControlOff;
extern const FieldRule voltageControlOn;

// ---- the document itself ----

// The description: its length in CP1251 bytes, as the controller holds it.
extern const FieldRule descriptionBytes;
// The version and build of the program that wrote the document; missing, an
// old document's.
extern const FieldRule version;
extern const FieldRule build;

// Every rule of the kind, once; the set-point's among them.
extern const FieldRule *const everyRule[];
extern const int everyRuleCount;

// Why a list of `count` values is refused by its length rule, and what the
// field holds instead (`outcome`).
QString countProblem(const FieldRule &rule, const QString &where, int count, const QString &outcome);
// A green toggle '2', which the stage's button shows red: taken as '0'.
QString toggleTwoProblem(const QString &where);

// The description as the page, the controller and the file hold it (the
// program-name rule of every kind); each change goes to `problems`.
QString takenDescription(const QString &text, QStringList *problems);

// The outputs as their tiles show them: a wait display board (type 4) on an
// output other than 15 and 16 shows as not used and becomes type 3, a control
// flag on outputs 9-16, whose button is disabled, becomes 0; each change is
// named. Outputs 25-32 while «32 ключа» is off are not shown at all and stay
// as they are.
void takeShownOutputs(QVector<PowerOutInfo> *outputs, bool additionalKeys, QStringList *problems);

// The green toggles of the stages as the stage editors hold them: a '1' for
// a direction column that is not placed (beyond `columns`) becomes '0', named.
void takeShownToggles(QVector<StageData *> stages, int columns, QStringList *problems);

// The green time of a new stage.
int newStageGreenTime();

// Where a field sits, as the pages number it: "фазы 3", "фазы 3 программы 2",
// "выхода 17", "направления 2", "специального режима 2" or "временной
// программы 5" (schedule row type 1-16), "уставки синхр. 3", "4".
QString stageWhere(int stage);
QString programWhere(int stage, int program);
QString outputWhere(int output);
QString columnWhere(int column);
QString toggleWhere(int stage, int column);
QString scheduleWhere(int type);

// Schedule row types 1-4 are the special modes, which alone hold a mode;
// the rest are temporary programs.
bool isSpecialRow(int type);
QString setPointWhere(int setPoint);
QString numberWhere(int number);

// ---- set-points ("Направления") ----

// A lamp-current set-point in hundredths, in the range of its editor
// (setPointRule, which the main controller's pages share too). The document
// writes it in amperes ("0.3"); a missing one reads as a new set-point's
// 0.30 A, and a refused one keeps what the field held.
extern const FieldRule setPoint;

} // namespace LightsRules

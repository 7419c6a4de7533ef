#pragma once

#include "beepersettings.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The sound-signal device's document: its settings as XML text and back. No
// widget is involved.
class BeeperDocument
{
    Q_DECLARE_TR_FUNCTIONS(BeeperDocument)

public:
    // The whole document, written by this program's version. Attributes are
    // written in a fixed order, so a saved file does not change from one run
    // to the next.
    static QString write(const BeeperSettings &settings);
    // Reads what the text holds into `settings`, which holds the project's
    // values: every "config" and every "schedule" element in turn, a missing
    // attribute as its rule's missing value. A value its rule refuses becomes
    // what the rule leaves of the value there, and its reason goes to
    // `problems`; so does a section given more than once, whose earlier
    // values the later one replaces.
    static void read(BeeperSettings &settings, const QDomDocument &document, QStringList *problems = nullptr);

    // A schedule row of the document. The reader takes missing attributes as
    // their rules' missing values; a value its rule refuses becomes what the
    // rule leaves of the value of `kept`, and its reason, the field named with
    // `what` after it, goes to `problems`. An active row with no time and no
    // day, which the device takes as unused, is read as inactive and named.
    static BeeperScheduleRecord recordFromElement(
        const QDomElement &element, const BeeperScheduleRecord &kept, const QString &what, QStringList *problems);
    // The attributes of a row's element, in the order they are written.
    static QVector<QPair<QString, QString>> recordAttributes(const BeeperScheduleRecord &record);
};

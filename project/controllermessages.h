#pragma once

#include <QMap>
#include <QString>

// The main controller's coded conditions as sentences: its warnings (live
// status registers and alarm journal) and the results of the configuration
// check (registers 187-189 after the apply command). The sentences are shown
// as built here; they are not translated.
class ControllerMessages
{
public:
    static const QMap<int, QString> warningMessages;
    static const QMap<int, QString> configErrorMessages;

    // The warning of the main controller (kind 4).
    static QString warningText(int code, quint16 param1, quint16 param2);
    // The same warning as the 32-output controller (kind 5) words it.
    static QString warningText32(int code, quint16 param1, quint16 param2);
    // The sentence for a configuration the controller refused.
    static QString configErrorText(int code, quint16 param1, quint16 param2);
};

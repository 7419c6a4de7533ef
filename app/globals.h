#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

// Process-wide constants and the settings file of the program.

// The settings file "velkorn.ini" in the working directory.
QSettings &appSettings();

// The document extension, without a dot.
extern const QString projectExtension;

// Program version as the documents and the About box show it.
constexpr int programVersion = 4;
constexpr int programBuild = 15;

// Kind titles. The main controller titles go through translation when they
// are built, before any translator exists, so they keep their source text.
static const QString beeperTitle = QStringLiteral("УЗС");
static const QString lightsTitle = QStringLiteral("ЖАРВ");
static const QString ostrelTitle = QObject::tr("Острель ЛОРВ");
static const QString ostrel2Title = QObject::tr("ЖАРВ ЛОРВ");

// The title of a project kind (1, 2, 4, 5); empty for any other value.
QString kindTitle(int kind);
// The project kind of a document's root "type" attribute: "" and "lights" 1,
// "beeper" 2, "ostrel" 4, "ostrel_zharv" 5, anything else 0. The kinds that
// are built register their own types; this names the others in refusals.
int kindOfDocumentType(const QString &type);

// Caption labels of the directions pages.
static const QString labelStyleSheet
    = QStringLiteral("QLabel{    color: rgb(200, 200, 200);    font-size: 14px;    padding: 0px;    padding-right: 2px;"
                     "    margin: 0px;    border: 0px;}");

// The 16-bit access code for the privilege register, a setting of the program
// ("privilegeCode", default 0x2E69). It is never shown or logged.
quint16 privilegeCode();

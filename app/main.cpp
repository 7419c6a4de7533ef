#include "beeperkind.h"
#include "mainkinds.h"
#include "doctyperegistration.h"
#include "globals.h"
#include "lightskind.h"
#include "processsetup.h"
#include "styleloader.h"
#include "velkorn.h"

#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QTranslator>

namespace {

// Every translation in "translations" below the working directory, then Qt's
// own Russian texts. Qt asks the last installed translator first, so the
// built-in one wins for the texts both know.
void installTranslators(QApplication &app)
{
    const QDir dir(QStringLiteral("translations"));
    const QStringList names = dir.entryList(QStringList { QStringLiteral("*.qm") }, QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        auto *translator = new QTranslator(&app);
        if (translator->load(name, dir.path()))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
    auto *qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QStringLiteral("://translations/qtbase_ru.qm")))
        QApplication::installTranslator(qtTranslator);
    else
        delete qtTranslator;
}

} // namespace

int main(int argc, char *argv[])
{
    ProcessSetup::apply();
    QApplication app(argc, argv);
    DocTypeRegistration::registerDocumentType(QCoreApplication::applicationFilePath(), projectExtension);
    installTranslators(app);

    // The lights kind has no "Новый" entry; the others follow in the order of theirs.
    registerLightsKind();
    // The kinds in the order of their "Новый" entries.
    registerMainKinds();
    registerBeeperKind();

    Velkorn window;
    StyleLoader::install(QStringLiteral("://style.qss"), QKeySequence(QStringLiteral("F5")));
    window.show();
    return app.exec();
}

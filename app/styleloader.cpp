#include "styleloader.h"

#include "tracecategories.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QKeyEvent>

void StyleLoader::install(const QString &fileName, QKeySequence key)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return; // a style sheet needs a widget application
    auto *loader = new StyleLoader(app, fileName, key);
    app->installEventFilter(loader);
    loader->applyStyleSheet();
}

StyleLoader::StyleLoader(QObject *parent, const QString &fileName, const QKeySequence &key)
    : QObject(parent)
    , fileName(fileName)
    , key(key)
{
}

void StyleLoader::applyStyleSheet()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcApp).noquote() << QStringLiteral("Ошибка открытия файла стиля приложения %1. %2. "
                                                   "Будет использован стиль по-умолчанию.")
                                        .arg(fileName, file.errorString());
        // From now on the sheet comes from the working directory, so an edited
        // copy there can be tried out with the reload key.
        fileName = QStringLiteral("style.qss");
        file.setFileName(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            qCDebug(lcApp).noquote() << QStringLiteral(
                "Невозможно загрузить стиль приложения. Отсутствует файл style.qss в ресурсах.");
            return;
        }
    }

    QByteArray text = file.readAll();
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    qCDebug(lcApp).noquote() << fileName;
    app->setStyleSheet(QString::fromUtf8(text));
}

bool StyleLoader::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // The modifiers go in as a second key, so only the bare key can equal a
        // one-key sequence: F5 reloads, Shift+F5 or Ctrl+F5 do not.
        const QKeySequence pressed(keyEvent->key(), int(keyEvent->modifiers()));
        if (pressed == key)
            applyStyleSheet();
    }
    return false; // every event goes on to its receiver
}

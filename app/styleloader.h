#pragma once

#include <QKeySequence>
#include <QObject>

// Applies the application style sheet and applies it again when the reload
// key is pressed anywhere in the application.
class StyleLoader : public QObject
{
    Q_OBJECT

public:
    static void install(const QString &fileName, QKeySequence key);

    StyleLoader(QObject *parent, const QString &fileName, const QKeySequence &key);

    void applyStyleSheet();

    QString fileName;
    QKeySequence key;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
};

#pragma once

#include <QStringList>

// What the page and project doubles were asked to do, in order.
inline QStringList &testLog()
{
    static QStringList log;
    return log;
}

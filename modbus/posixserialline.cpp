#include "posixserialline.h"

namespace modb_lib {

PosixSerialLine::~PosixSerialLine() = default;
SerialLine::OpenResult PosixSerialLine::open(const QString &, int, int, int *errorCode, QString *step)
{
    *errorCode = 2;
    *step = QStringLiteral("open");
    return Failed;
}
bool PosixSerialLine::close(int *) { return true; }
int PosixSerialLine::read(quint8 *, int, int *) { return 0; }
bool PosixSerialLine::purgeInput(int *) { return true; }
bool PosixSerialLine::write(const QVector<quint8> &, int *) { return true; }
QString PosixSerialLine::errorText(int) const { return QString(); }
QString PosixSerialLine::devicePath(const QString &portName) { return portName; }
QStringList PosixSerialLine::availablePorts() { return {}; }

} // namespace modb_lib

/*
 * Drives one serial link in small steps: bytes are polled from an exchangeable line into
 * m_data_read until a silence marks the end of a packet, and a frame is sent after the input is
 * purged. openPort() works out the character time from which the packet gap and poll intervals
 * follow. A line failure is kept in m_com_error, which stops reading while set and feeds
 * statusText(). m_secretRead flags, byte for byte, what the log shows as **.
 */
#include "qmbport.h"

#include "filelogger.h"
#include "linktrace.h"
#include "modbusdata.h"
#include "posixserialline.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace modb_lib {

QMB_COM::QMB_COM()
    : m_line(new PosixSerialLine)
{
}

QMB_COM::~QMB_COM() = default;

QMBPort::QMBPort(QObject *parent, bool async)
    : QObject(parent)
{
    // Only the driver-stepped mode exists: the owner calls work().
    Q_UNUSED(async)
}

QMBPort::~QMBPort()
{
    // Before the logger goes, since closing still writes to it.
    closePort();
    if (m_ownsLogger)
        delete m_logger;
}

int QMBPort::maxDataLength()
{
    return 253;
}

bool QMBPort::isOpen()
{
    return m_line->isOpen();
}

void QMBPort::setSerialLine(SerialLine *line)
{
    // The old line is closed, with its log entries and pauses, before reset() destroys it; the new
    // one belongs to the port from here on.
    closePort();
    m_line.reset(line);
}

void QMBPort::createLogger(const QString &name, int maxTotalFileSize)
{
    // Only a logger made here is deleted; one from elsewhere is just replaced.
    if (m_ownsLogger)
        delete m_logger;
    m_logger = new FileLogger(QString(), QString());
    m_logger->setName(name);
    m_logger->setMaxTotalFileSize(maxTotalFileSize);
    m_ownsLogger = true;
}

QDebug QMBPort::log(int level)
{
    if (m_logger)
        return m_logger->stream(level);
    // The stream of qCDebug, which cannot be returned: it writes nothing while
    // the link's category is off.
    return QMessageLogger(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC).debug(lcLink());
}

void QMBPort::log(const QString &text, int level)
{
    if (m_logger)
        m_logger->write(text, level);
}

void QMBPort::availablePorts(QStringList *ports)
{
    ports->clear();
    *ports = PosixSerialLine::availablePorts();
}

// --- serial line ------------------------------------------------------------

void QMBPort::openPort()
{
    closePort();
    log(2) << "openPort name" << m_portName << "baudRate" << m_baudRate << "parity" << m_parity;
    // Start, eight data and one stop bit, plus one for parity. At 9600 baud without parity a
    // character takes 10 * 1000 / 9600 = 1.04 ms, so 3.5 characters (3.65 ms) give a gap of 4 ms
    // unless m_minGapMs is larger.
    m_charBits = m_parity != 0 ? 11 : 10;
    m_charTimeMs = m_baudRate > 0 ? m_charBits * 1000.0 / m_baudRate : 0.0;
    m_data_read.clear();
    m_secretRead.clear();
    const int result = openComPort();
    // Only a busy line is reported here; openComPort() has already reported its other failures.
    // For a busy line it left the code in m_com_error.
    if (result == 1)
        setPortError(QStringLiteral("Used by other program"), mbsPortUsedByOther, m_com_error);
    // A whole number of milliseconds stays as it is; the epsilon keeps
    // rounding noise of the division from adding one.
    m_gapMs = qMax(static_cast<int>(std::ceil(3.5 * m_charTimeMs - 1e-9)), m_minGapMs);
}

void QMBPort::closePort()
{
    m_status = 0;
    // Lets readComPort() work again after a reopening, as it reads nothing while an error is kept.
    m_com_error = 0;
    m_data_read.clear();
    m_secretRead.clear();
    m_packetComplete = false;
    log(QStringLiteral("closePort"), 0);
    closeComPort();
}

int QMBPort::openComPort()
{
    int code = 0;
    QString step;
    const SerialLine::OpenResult result = m_line->open(m_portName, m_baudRate, m_parity, &code, &step);
    if (result == SerialLine::Busy) {
        m_com_error = code;
        return 1;
    }
    if (result == SerialLine::Failed) {
        setPortError(step, mbsOpenError, code);
        return 2;
    }
    // Whatever arrives during the pause is thrown away by the purge, so it cannot be taken for the
    // start of an answer.
    m_clock->sleepMs(20);
    if (!m_line->purgeInput(&code)) {
        setPortError(QStringLiteral("purge"), mbsOpenError, code);
        return 2;
    }
    return 0;
}

void QMBPort::closeComPort()
{
    if (!m_line->isOpen())
        return;
    log(2) << "closeComPort" << m_portName;
    m_clock->sleepMs(50);
    int code = 0;
    const bool closed = m_line->close(&code);
    log(2) << "closeComPort result close()=" << int(closed) << "error=" << code;
    m_clock->sleepMs(50);
}

int QMBPort::readComPort()
{
    // A kept error silences the port: 0 also stands for a failure, so callers must look at
    // m_com_error to tell it from a quiet line.
    if (m_com_error != 0)
        return 0;
    const int old = m_data_read.size();
    // The line reads straight into the enlarged tail; trimming to old + n afterwards matters even
    // for n = 0, or 256 filler bytes would pass for received data.
    m_data_read.resize(old + 256);
    int code = 0;
    const int n = m_line->read(m_data_read.data() + old, 256, &code);
    if (n < 0) {
        // A failure without a code becomes EIO, because 0 in m_com_error means no error.
        m_com_error = code != 0 ? code : EIO;
        m_data_read.clear();
        m_secretRead.clear();
        return 0;
    }
    m_data_read.resize(old + n);
    return n;
}

// One polling step: new bytes restart the silence timer, and a call that finds none checks whether
// the silence has ended the packet. The end is therefore noticed only on a later call.
void QMBPort::readPort()
{
    const int n = readComPort();
    if (n > 0) {
        // m_secretRead must match m_data_read index for index, and the marking comes before the
        // log line that depends on it.
        m_secretRead.resize(m_data_read.size());
        markSecretBytes();
        log(0) << "read" << receivedHex();
        // Caps old data at 256 bytes while keeping the new bytes whole: 300 old and 40 new bytes
        // lose the first 44, leaving 296. Both buffers are cut alike to keep the flags aligned.
        const int older = m_data_read.size() - n;
        if (older > 256) {
            m_data_read.remove(0, older - 256);
            m_secretRead.remove(0, older - 256);
            log(2) << "read - cut 256 bytes" << receivedHex();
        }
        restartGapTimer();
        m_packetComplete = false;
    } else if (!m_data_read.isEmpty()) {
        const qint64 silenceUs = gapElapsedUs();
        // Strictly more than the gap: with 4 ms, 4000 us is not enough. An empty buffer does not
        // get here, so silence alone makes no packet.
        if (silenceUs > qint64(m_gapMs) * 1000) {
            log(2) << QStringLiteral("packet after %1ms").arg(silenceUs / 1000);
            m_packetComplete = true;
        }
    }
}

void QMBPort::writePort(const QVector<quint8> &data)
{
    log(0) << "write" << requestLogHex(data);
    writeComPort(data);
    // Clearing after the write drops leftovers of the previous exchange and restarts the silence
    // timer once the request has been handed over.
    clearReadBuffer();
}

void QMBPort::writeComPort(const QVector<quint8> &data)
{
    int code = 0;
    // Late bytes of an earlier answer must not precede the new one.
    if (!m_line->purgeInput(&code)) {
        m_status = mbsWriteError;
        m_com_error = code;
        const QString text = statusText(mbsWriteError, QString(), mpNoText);
        log(2) << "writeComPort purge()=false error=" << code << "errStr=" << text;
        emit error(text, mbsWriteError);
        if (m_com_error != 0)
            return;
    }
    if (!m_line->write(data, &code)) {
        m_status = mbsWriteError;
        m_com_error = code != 0 ? code : EIO;
        const QString text = statusText(mbsWriteError, QString(), mpNoText);
        log(2) << "writeComPort write()=false error=" << code << "errStr=" << text;
        emit error(text, mbsWriteError);
    }
}

void QMBPort::clearReadBuffer()
{
    m_data_read.clear();
    m_secretRead.clear();
    m_packetComplete = false;
    restartGapTimer();
}

// Status and code are stored before the text is built, since statusText() reads m_com_error.
// apiName goes to the log only.
void QMBPort::setPortError(const QString &apiName, ModbusStatus status, int errorCode)
{
    m_status = status;
    m_com_error = errorCode;
    const QString text = statusText(status, QString(), mpNoText);
    log(2) << "openComPort error:" << apiName << "error=" << errorCode << "errStr=" << text;
    emit error(text, status);
}

// The gap is the longer of 3.5 characters and ms: at 9600 baud without parity, 10 gives 10 ms and
// 2 gives 4 ms. m_minGapMs keeps the wish for openPort(), which works the gap out again.
void QMBPort::setTimeBetweenPacketsMs(int ms)
{
    m_minGapMs = ms;
    m_gapMs = qMax(static_cast<int>(std::ceil(3.5 * m_charTimeMs - 1e-9)), ms);
    log(1) << "setTimeBetweenPacketsMs" << m_gapMs << ms;
}

void QMBPort::setPollInterval(int ms)
{
    m_workIntervalFixed = true;
    m_workInterval = qMax(ms, 5);
}

void QMBPort::setPollIntervalMs(int ms, bool unlessFixed, bool fix)
{
    // A pinned interval yields only to callers that pass unlessFixed as false, and stays pinned
    // then.
    if (unlessFixed && m_workIntervalFixed)
        return;
    ms = qMax(ms, 5);
    if (fix)
        m_workIntervalFixed = true;
    m_workInterval = ms;
}

void QMBPort::setPollIntervalChars(double chars, bool unlessFixed, bool fix)
{
    // Depends on the character time set by openPort(). At 9600 baud without parity 20 characters
    // take 20.83 ms and give 21; 3 characters give 4, raised to the 5 ms minimum.
    setPollIntervalMs(static_cast<int>(std::ceil(chars * m_charTimeMs - 1e-9)), unlessFixed, fix);
}

// --- texts ----------------------------------------------------------------------

QString QMBPort::toHex(const QVector<quint8> &data)
{
    return QString::fromLatin1(vectorToByteArray(data).toHex());
}

QString QMBPort::hexNumber(int value)
{
    return QStringLiteral("0x") + QString::number(static_cast<uint>(value), 16);
}

namespace {

// Positions of a request frame that carry the privilege code, and every
// position behind its data (the CRC of a serial frame would give the two
// bytes back, since they are all it leaves unknown); empty when the frame
// writes no privilege code.
QVector<int> privilegePositions(const QVector<quint8> &frame, int pduOffset)
{
    QVector<int> positions;
    const int p = pduOffset;
    // Address, function, start and two more bytes are the least a write has; p is the index of the
    // address byte, not of the function.
    if (p < 0 || frame.size() < p + 6)
        return positions;
    const int function = frame.at(p + 1);
    const int start = frame.at(p + 2) * 256 + frame.at(p + 3);
    int firstDataByte = -1;
    int pduEnd = frame.size();
    // Function 16 has register count and byte count before the data. Two registers from
    // PrivilegeRegister - 1 with p = 0 put the code at 7 + 2 * 1 = 9 and 10, and the PDU ends at 7
    // + 4 = 11.
    if (function == 16 && frame.size() > p + 6) {
        const int count = frame.at(p + 4) * 256 + frame.at(p + 5);
        if (QMBPort::PrivilegeRegister >= start && QMBPort::PrivilegeRegister < start + count)
            firstDataByte = p + 7 + 2 * (QMBPort::PrivilegeRegister - start);
        pduEnd = p + 7 + frame.at(p + 6);
    } else if (function == 6 && start == QMBPort::PrivilegeRegister) {
        firstDataByte = p + 4;
        pduEnd = p + 6;
    }
    if (firstDataByte < 0)
        return positions;
    // Walking the real frame size keeps a truncated frame in bounds and yields ascending
    // positions, which echoPositions() relies on for first().
    for (int i = 0; i < frame.size(); ++i) {
        if ((i >= firstDataByte && i < firstDataByte + 2) || i >= pduEnd)
            positions.append(i);
    }
    return positions;
}

// A byte is two hex digits, and ** has the same length, so the places of the remaining bytes do
// not move.
void maskPositions(QString *hex, const QVector<int> &positions, int shift, int size)
{
    for (const int i : positions) {
        if (i + shift >= 0 && i + shift < size)
            hex->replace(2 * (i + shift), 2, QStringLiteral("**"));
    }
}

} // namespace

QString QMBPort::requestLogHex(const QVector<quint8> &frame, int pduOffset)
{
    QString hex = toHex(frame);
    maskPositions(&hex, privilegePositions(frame, pduOffset), 0, frame.size());
    return hex;
}

QString QMBPort::receivedLogHex(const QVector<quint8> &received, const QVector<quint8> &request, int pduOffset)
{
    QString hex = toHex(received);
    maskEchoes(&hex, received, request, pduOffset);
    return hex;
}

void QMBPort::maskEchoes(QString *hex, const QVector<quint8> &received, const QVector<quint8> &request, int pduOffset)
{
    for (const int i : echoPositions(received, request, pduOffset))
        hex->replace(2 * i, 2, QStringLiteral("**"));
}

QVector<int> QMBPort::echoPositions(const QVector<quint8> &received, const QVector<quint8> &request, int pduOffset)
{
    QVector<int> found;
    const QVector<int> positions = privilegePositions(request, pduOffset);
    if (positions.isEmpty())
        return found;
    // A copy is known by the request's bytes in front of the code (address,
    // function, start, count and the registers before it); whatever stands
    // where the code and the CRC were is masked, intact or not.
    const int header = positions.first();
    // Tries each offset, so an echo behind noise or a second copy is found too. The bound leaves
    // room for the whole header and at least one byte after it: with header 7 and 20 bytes, at
    // runs from 0 to 12.
    for (int at = 0; at + header < received.size(); ++at) {
        if (!std::equal(request.constBegin(), request.constBegin() + header, received.constBegin() + at))
            continue;
        // An echo still being received is masked as far as it has come.
        for (const int i : positions) {
            if (i + at < received.size())
                found.append(i + at);
        }
    }
    return found;
}

QString QMBPort::receivedHex() const
{
    QString hex = toHex(m_data_read);
    for (int i = 0; i < m_data_read.size() && i < m_secretRead.size(); ++i) {
        if (m_secretRead.at(i))
            hex.replace(2 * i, 2, QStringLiteral("**"));
    }
    return hex;
}

QString QMBPort::packetStatusText(int packetStatus)
{
    switch (packetStatus) {
    case mpBadSlaveAddress:
        return tr("Несовпадение адреса подчиненного устройства");
    case mpLessLength:
        return tr("Слишком короткий пакет");
    case mpOverLength:
        return tr("Слишком длинный пакет");
    case mpBadCrc:
        return tr("Несовпадение контрольной суммы");
    case mpBadFunction:
        return tr("Несовпадение кодов функции");
    case mpBadFields:
        return tr("Несовпадение полей пакета");
    case mpBadData:
        return tr("Ошибочные данные");
    case mpBroadcastRead:
        return tr("Широковещательный пакет при чтении");
    case mpOkSlaveException:
        return tr("Устройство возвратило ошибку");
    case mpEchoedRequest:
        return tr("Вместо ответа получен собственный запрос: линия возвращает отправленный запрос (эхо адаптера)");
    // An empty text for mpOk, mpNoText and unknown values lets statusText() fall back to
    // errorText.
    default:
        return QString();
    }
}

bool QMBPort::isForeignFrame(int packetStatus)
{
    return packetStatus == mpBadSlaveAddress || packetStatus == mpEchoedRequest;
}

QString QMBPort::statusText(int status, const QString &errorText, int packetStatus) const
{
    // Null and empty differ: a null errorText asks for the text of m_com_error, an empty one is
    // used as it is.
    const QString detail = errorText.isNull() ? comErrorText() : errorText;
    // Exceptions are 256 + code: 258 reads as error 2. Tested before the switch, which has no
    // cases for them.
    if (status > mbsSlaveException && status < 0x200)
        return tr("Устройство вернуло ошибку") + QLatin1Char(' ') + QString::number(status - mbsSlaveException);
    switch (status) {
    case mbsOk:
        return QString();
    case mbsPortBusy:
        return tr("Порт занят, выполняется запрос");
    case mbsBadCrc:
        // No fault of the wiring: the other slave is named by its address.
        if (isForeignFrame(packetStatus)) {
            return packetStatus == mpBadSlaveAddress ? tr("Ответ получен от устройства с другим адресом")
                                                     : packetStatusText(packetStatus);
        }
        // A TCP frame has no checksum; the master keeps no packet status
        // there and the connection's text names the fault (the length).
        if (packetStatus == mpOk && !errorText.isEmpty())
            return errorText;
        return packetStatusText(mpBadCrc);
    case mbsDeviceBusy:
        return tr("Устройство занято");
    case mbsNoAnswer:
        return tr("Устройство не отвечает");
    case mbsBadAnswer: {
        // Over TCP the master keeps no packet status: the connection's text
        // says what was wrong.
        const QString packetText = packetStatusText(packetStatus);
        return tr("Устройство отвечает не в соответствии с протоколом") + QStringLiteral(" - ")
            + (packetText.isEmpty() ? errorText : packetText);
    }
    case mbsNoIpAddress:
        return tr("Невозможно определить IP-адрес устройства");
    case mbsMasterBadRequest:
        return tr("Ошибочный запрос от главного устройства") + QStringLiteral(" - ") + packetStatusText(packetStatus);
    case mbsReadError:
        // Code 0 is no failure of the line: the call ran out of time.
        if (errorText.isEmpty() && m_com_error == 0)
            return tr("Ошибка чтения порта - ") + tr("Таймаут ожидания ответа");
        return tr("Ошибка чтения порта - ") + detail;
    case mbsWriteError:
        return tr("Ошибка записи в порт - ") + detail;
    case mbsOpenError:
        return tr("Ошибка открытия порта - ") + detail;
    case mbsPortUsedByOther:
        return tr("Порт занят другой программой");
    case mbsRequestCheckError: {
        // Over TCP the connection's text names the device's exception.
        const QString packetText = packetStatusText(packetStatus);
        return tr("Ошибка проверки запроса перед отправкой") + QStringLiteral(" - ")
            + (packetText.isEmpty() ? errorText : packetText);
    }
    default:
        return tr("<нет описания ошибки>");
    }
}

QString QMBPort::comErrorText() const
{
    const QString text = m_line->errorText(m_com_error);
    if (!text.isEmpty())
        return text;
    // Padded to eight hex digits: code 5 would end in 0x00000005.
    return tr("Неизвестная ошибка 0x%1").arg(static_cast<uint>(m_com_error), 8, 16, QLatin1Char('0'));
}

} // namespace modb_lib

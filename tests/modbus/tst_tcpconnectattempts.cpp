// What a MODBUS TCP gateway sees of the link's connection attempts, whatever
// it does with the connections: exactly one connection for each attempt the
// link makes, paced, and a failed call that names what the gateway did.

#include "connection.h"
#include "filelogger.h"
#include "porttimeoutguard.h"
#include "qfuncreadholdingreg.h"
#include "qmbsyncport.h"
#include "testparameters.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace modb_lib;

namespace {

enum class Behaviour { Refuses, ResetsAtAccept, ClosesAfterRequest, StaysSilent };

// A gateway on 127.0.0.1 that does the same with every connection and notes
// when it took each. It serves from a thread of its own: the link blocks the
// test's thread for a whole call. Plain sockets, so that nothing between the
// wire and the count makes or hides a connection.
class RawGateway
{
public:
    explicit RawGateway(Behaviour behaviour)
        : m_behaviour(behaviour)
    {
        m_clock.start();
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // A port bound and let go again: nobody listens there.
        if (behaviour == Behaviour::Refuses || ::listen(m_listener, 16) != 0) {
            ::close(m_listener);
            m_listener = -1;
            return;
        }
        m_thread = std::thread([this] { run(); });
    }

    ~RawGateway()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : m_clients)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }

    quint16 port() const { return m_port; }

    // Milliseconds from the gateway's start to each connection it took.
    QVector<qint64> acceptedAtMs() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_acceptedAt;
    }

private:
    void run()
    {
        while (!m_stop) {
            std::vector<pollfd> fds { { m_listener, POLLIN, 0 } };
            for (const int fd : m_clients)
                fds.push_back({ fd, POLLIN, 0 });
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            for (size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents != 0)
                    readClient(fds[i].fd);
            }
            if (fds[0].revents & POLLIN)
                accept();
        }
    }

    void accept()
    {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_acceptedAt << m_clock.elapsed();
        }
        if (m_behaviour == Behaviour::ResetsAtAccept) {
            // A zero linger time makes the close send a reset instead of an orderly end.
            const linger noLinger { 1, 0 };
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &noLinger, sizeof(noLinger));
            ::close(fd);
            return;
        }
        m_clients.push_back(fd);
    }

    void readClient(int fd)
    {
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // The silent gateway reads and never answers; the other one ends the
        // connection in order once the request is in.
        if (got > 0 && m_behaviour == Behaviour::StaysSilent)
            return;
        ::close(fd);
        m_clients.erase(std::find(m_clients.begin(), m_clients.end(), fd));
    }

    const Behaviour m_behaviour;
    QElapsedTimer m_clock;
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_clients; // the thread's own
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QVector<qint64> m_acceptedAt;
};

// The moments (milliseconds of the day) of the connection attempts the link
// wrote to its log.
QVector<qint64> attemptsInLog(QMBSyncPort *port)
{
    QFile log(port->logger()->currentFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QVector<qint64> attempts;
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String(" tcp_connecting")))
            continue;
        qint64 ms = QTime::fromString(line.left(12), QStringLiteral("hh:mm:ss.zzz")).msecsSinceStartOfDay();
        // Past midnight.
        if (!attempts.isEmpty() && ms < attempts.last())
            ms += 24 * 3600 * 1000;
        attempts << ms;
    }
    return attempts;
}

// Empty when no two moments are closer than 100 ms and no second holds more
// than five; otherwise what is wrong.
QString pacingFault(const QVector<qint64> &moments)
{
    for (int i = 1; i < moments.size(); ++i) {
        if (moments.at(i) - moments.at(i - 1) < 100)
            return QStringLiteral("%1 ms between connections %2 and %3")
                .arg(moments.at(i) - moments.at(i - 1))
                .arg(i)
                .arg(i + 1);
    }
    for (int i = 5; i < moments.size(); ++i) {
        if (moments.at(i) - moments.at(i - 5) < 1000)
            return QStringLiteral("six connections within %1 ms").arg(moments.at(i) - moments.at(i - 5));
    }
    return QString();
}

QString listOf(const QVector<qint64> &moments)
{
    QStringList parts;
    for (const qint64 ms : moments)
        parts << QString::number(ms);
    return parts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(Behaviour)

class TestTcpConnectAttempts : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void gateway_seesOneConnectionPerAttempt_data();
    void gateway_seesOneConnectionPerAttempt();
    void failedCall_namesWhatTheGatewayDid_data();
    void failedCall_namesWhatTheGatewayDid();

private:
    std::unique_ptr<QMBSyncPort> createPort(quint16 tcpPort);
    int readOnce(QMBSyncPort *port, QString *text = nullptr);

    testsupport::TestParameters m_params;
};

void TestTcpConnectAttempts::init()
{
    m_params = testsupport::TestParameters();
}

std::unique_ptr<QMBSyncPort> TestTcpConnectAttempts::createPort(quint16 tcpPort)
{
    m_params.port = tcpPort;
    return testsupport::createLinkPort(m_params);
}

int TestTcpConnectAttempts::readOnce(QMBSyncPort *port, QString *text)
{
    std::unique_ptr<QFuncReadHoldingReg> read(QFuncReadHoldingReg::create(m_params.slave, 40, 3, port));
    const int status = read->exec();
    if (text)
        *text = read->errorText();
    return status;
}

void TestTcpConnectAttempts::gateway_seesOneConnectionPerAttempt_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::newRow("refuses") << Behaviour::Refuses;
    // The reset meets the connection while it is being made or just after.
    QTest::newRow("resets at accept") << Behaviour::ResetsAtAccept;
    QTest::newRow("closes after the request") << Behaviour::ClosesAfterRequest;
    QTest::newRow("stays silent") << Behaviour::StaysSilent;
}

void TestTcpConnectAttempts::gateway_seesOneConnectionPerAttempt()
{
    QFETCH(Behaviour, behaviour);
    RawGateway gateway(behaviour);
    QVERIFY(gateway.port() != 0);
    std::unique_ptr<QMBSyncPort> port = createPort(gateway.port());
    QVERIFY(port);
    // A short answer time-out lets the silent gateway's calls end on their own.
    PortTimeoutGuard guard(port.get(), 300);

    // A live page whose user answers every failure with "Повторить", for two
    // seconds at least; a call ends at its own limit.
    QElapsedTimer timer;
    timer.start();
    for (int calls = 0; timer.elapsed() < 2000 && calls < 100; ++calls)
        QVERIFY(readOnce(port.get()) != 0);

    const QVector<qint64> attempts = attemptsInLog(port.get());
    QVERIFY2(attempts.size() >= 2, qPrintable(listOf(attempts)));
    const QString attemptFault = pacingFault(attempts);
    QVERIFY2(attemptFault.isEmpty(), qPrintable(attemptFault + QStringLiteral(": ") + listOf(attempts)));
    if (behaviour == Behaviour::Refuses)
        return;
    // The last connection may still wait in the gateway's queue.
    QTRY_COMPARE_WITH_TIMEOUT(gateway.acceptedAtMs().size(), attempts.size(), 2000);
    const QVector<qint64> accepted = gateway.acceptedAtMs();
    const QString wireFault = pacingFault(accepted);
    QVERIFY2(wireFault.isEmpty(), qPrintable(wireFault + QStringLiteral(": ") + listOf(accepted)));
}

void TestTcpConnectAttempts::failedCall_namesWhatTheGatewayDid_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QString>("reason");
    // In the words of Qt's socket, as before the link made its own connections.
    QTest::newRow("refuses") << Behaviour::Refuses << QStringLiteral("Connection refused");
    const QString dropped = QStringLiteral("Шлюз разорвал соединение");
    QTest::newRow("resets at accept") << Behaviour::ResetsAtAccept << dropped;
    QTest::newRow("closes after the request") << Behaviour::ClosesAfterRequest << dropped;
    // Nothing was lost: the call waited for an answer.
    QTest::newRow("stays silent") << Behaviour::StaysSilent << QStringLiteral("Таймаут ожидания ответа");
}

void TestTcpConnectAttempts::failedCall_namesWhatTheGatewayDid()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QString, reason);
    RawGateway gateway(behaviour);
    QVERIFY(gateway.port() != 0);
    std::unique_ptr<QMBSyncPort> port = createPort(gateway.port());
    QVERIFY(port);

    QString text;
    const int status = readOnce(port.get(), &text);
    // A refusal, or a reset that meets the connection while it is being made,
    // fails the call at once; otherwise the link makes the connection anew
    // until the call's limit. Either way the gateway is named, never a
    // time-out of a connection that was there.
    QVERIFY2(status == mbsOpenError || status == mbsReadError, qPrintable(QString::number(status)));
    const QString prefix = status == mbsOpenError ? QStringLiteral("Ошибка открытия порта - ")
                                                  : QStringLiteral("Ошибка чтения порта - ");
    QCOMPARE(text, prefix + reason);
    QCOMPARE(port->tcpErrorText(m_params.slave), reason);
    QCOMPARE(gateway.acceptedAtMs().isEmpty(), behaviour == Behaviour::Refuses);
}

QTEST_GUILESS_MAIN(TestTcpConnectAttempts)
#include "tst_tcpconnectattempts.moc"

/*
 * Takes one non-blocking connection attempt from start() through one or more wait() calls to
 * takeDescriptor(). The descriptor, the state and the error code change together: fail() closes
 * the socket and keeps the code, reset() closes it and clears the code. The connector owns the
 * descriptor until takeDescriptor() hands it over.
 */
#include "tcpconnector.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace modb_lib {

TcpConnector::~TcpConnector()
{
    reset();
}

void TcpConnector::reset()
{
    // Linux releases the descriptor even when close reports EINTR: no retry.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_state = Idle;
    m_error = 0;
}

TcpConnector::State TcpConnector::fail(int code)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_error = code;
    m_state = Failed;
    return m_state;
}

TcpConnector::State TcpConnector::start(quint32 ip, quint16 port)
{
    reset();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return fail(errno);
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ip);
    m_state = Connecting;
    // EINPROGRESS is the normal answer here. A connect that succeeds at once also stays
    // Connecting, and the next wait() confirms it.
    if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 && errno != EINPROGRESS)
        return fail(errno);
    return m_state;
}

TcpConnector::State TcpConnector::wait(int ms)
{
    if (m_state != Connecting)
        return m_state;
    pollfd request { m_fd, POLLOUT, 0 };
    QElapsedTimer timer;
    timer.start();
    int ready;
    do {
        // After a signal only the rest is waited: of 100 ms with 30 gone, 70 remain. The floor of
        // 0 matters because poll() takes a negative timeout as no limit.
        const int left = qMax(0, ms - static_cast<int>(timer.elapsed()));
        ready = ::poll(&request, 1, left);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return fail(errno);
    // Running out of time is not a failure; the attempt goes on and wait() may be called again.
    if (ready == 0)
        return m_state;
    // Being writable only says that the attempt has ended; SO_ERROR says how, with 0 for success.
    int code = 0;
    socklen_t size = sizeof(code);
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &code, &size) != 0)
        return fail(errno);
    if (code != 0)
        return fail(code);
    m_state = Connected;
    return m_state;
}

qintptr TcpConnector::takeDescriptor()
{
    const qintptr fd = m_state == Connected ? m_fd : -1;
    // Forget the descriptor before reset(), which would otherwise close the one being handed out.
    if (fd >= 0)
        m_fd = -1;
    reset();
    return fd;
}

QString TcpConnector::errorText(int code)
{
    const char *context = "QNativeSocketEngine";
    switch (code) {
    case ECONNREFUSED:
        return QCoreApplication::translate(context, "Connection refused");
    case ETIMEDOUT:
        return QCoreApplication::translate(context, "Connection timed out");
    case EHOSTUNREACH:
        return QCoreApplication::translate(context, "Host unreachable");
    case ENETUNREACH:
        return QCoreApplication::translate(context, "Network unreachable");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate(context, "Permission denied");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

} // namespace modb_lib

/*
 * Relays TCP connections from a local port to a server on the loopback network, holding back what
 * it reads in each direction for a fixed delay and counting the client's turns as round trips. The
 * constructor opens the port and starts one thread, which does the rest in relay: send what is
 * due, wait for sockets or the next due time, read what came, accept new clients. Each connection
 * is a Link with two Directions, whose chunks wait in a queue between receive and sendDue. The
 * thread ends on destruction, at the time limit, or when polling fails.
 */
#include "LatencyProxy.h"

#include "ModuleError.h"

#include <QByteArray>
#include <algorithm>
#include <arpa/inet.h>
#include <deque>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ChunkSize = 64 * 1024;

struct Chunk
{
    // Queued chunks are in order of due time, because the delay is constant and the steady clock
    // doesn't run backwards. That is why only the front of a queue needs looking at.
    Clock::time_point due;
    QByteArray bytes;
    // A send may take only part of a chunk; the next one goes on from here.
    qsizetype sent = 0;
};

// One way of one connection: what is read from `from` waits its delay, then goes to `to`.
struct Direction
{
    int from = -1;
    int to = -1;
    std::deque<Chunk> chunks;
    bool ended = false;    // `from` has no more to send
    bool shutDown = false; // and `to` was told so
    bool blocked = false;  // `to` takes no more for now

    bool done() const { return shutDown; }
};

// Owns the two sockets that its directions share, so the destructor closes each once through up. A
// copy would close them twice, which is why relay keeps links behind unique_ptr.
struct Link
{
    Direction up;   // client to server
    Direction down; // server to client
    bool clientSpokeLast = false;

    // Takes note of who wrote last; true when the client begins a new turn.
    bool newTurn(const Direction &from)
    {
        // The side is told by address, so the argument must be this link's own up or down and not
        // a copy. Reads from client, client, server, client make two turns: the second read
        // continues the first.
        const bool client = &from == &up;
        const bool begins = client && !clientSpokeLast;
        clientSpokeLast = client;
        return begins;
    }

    ~Link()
    {
        ::close(up.from);
        ::close(up.to);
    }
};

void noDelay(int socket)
{
    // Without this, Nagle's algorithm could hold small packets back and add a wait of its own to
    // the chosen delay.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Sends what is due; false when the connection broke.
bool sendDue(Direction &direction, Clock::time_point now)
{
    direction.blocked = false;
    while (!direction.chunks.empty() && direction.chunks.front().due <= now) {
        Chunk &chunk = direction.chunks.front();
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // would end the process. MSG_DONTWAIT is needed because the server's socket is a blocking
        // one, and one slow receiver would stop the other links.
        const ssize_t sent = ::send(direction.to, chunk.bytes.constData() + chunk.sent, size_t(chunk.bytes.size() - chunk.sent),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A full socket isn't a broken one: the chunk stays queued and relay asks poll to
                // say when there is room.
                direction.blocked = true;
                return true;
            }
            return false;
        }
        chunk.sent += sent;
        if (chunk.sent == chunk.bytes.size())
            direction.chunks.pop_front();
    }
    // The end is passed on only after the last queued byte, so the receiver gets the delayed data
    // first. Only the writing side is shut; answers can still come the other way.
    if (direction.ended && direction.chunks.empty() && !direction.shutDown) {
        ::shutdown(direction.to, SHUT_WR);
        direction.shutDown = true;
    }
    return true;
}

// Reads what has come; its size (zero when nothing or the end came), or -1 when the connection broke.
ssize_t receive(Direction &direction, Clock::time_point due)
{
    char buffer[ChunkSize];
    const ssize_t got = ::recv(direction.from, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0)
        direction.chunks.push_back({due, QByteArray(buffer, got)});
    else if (got == 0)
        direction.ended = true;
    else if (errno != EAGAIN && errno != EWOULDBLOCK)
        return -1;
    // The -1 of a read that found nothing becomes 0 here, keeping -1 for broken connections.
    return std::max<ssize_t>(got, 0);
}

} // namespace

LatencyProxy::LatencyProxy(const QString &serverHost, int serverPort, std::chrono::microseconds delay,
                           std::chrono::seconds timeLimit)
    : m_serverPort(serverPort), m_delay(delay), m_end(Clock::now() + timeLimit)
{
    addrinfo hints{};
    // IPv4 only, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(serverHost.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        throw ModuleError(QStringLiteral("servidor %1 não encontrado").arg(serverHost));
    // Copied out, still in network byte order, before freeaddrinfo releases the list.
    m_serverAddress = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    // only the loopback network, 127.0.0.0/8
    if ((ntohl(m_serverAddress) >> 24) != 127)
        throw ModuleError(QStringLiteral("o servidor %1 não está no endereço local: o atraso só se mede ali").arg(serverHost));

    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is zero, so the system picks a free one, and getsockname reads it back
    // for port().
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        throw ModuleError(QStringLiteral("o proxy não conseguiu abrir uma porta local"));
    }
    m_port = ntohs(address.sin_port);
    // Started last, when the fields that relay uses are set; a constructor that throws earlier
    // leaves no thread behind.
    m_thread = std::thread(&LatencyProxy::relay, this);
}

LatencyProxy::~LatencyProxy()
{
    // relay waits 10 ms at most in each poll, so it soon sees the flag. The listener is closed
    // only after the join because the thread still polls it.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void LatencyProxy::relay()
{
    std::vector<std::unique_ptr<Link>> links;
    std::vector<pollfd> watched;
    while (!m_stop && Clock::now() < m_end) {
        Clock::time_point now = Clock::now();
        Clock::time_point wake = now + std::chrono::milliseconds(10);
        for (auto link = links.begin(); link != links.end();) {
            Link &l = **link;
            const bool ok = sendDue(l.up, now) && sendDue(l.down, now);
            if (!ok || (l.up.done() && l.down.done())) {
                link = links.erase(link);
                continue;
            }
            // A blocked direction doesn't set the wake time. Its front chunk is already due and
            // would bring the wait down to zero, making the loop spin; POLLOUT wakes it instead.
            for (const Direction *d : {&l.up, &l.down})
                if (!d->chunks.empty() && !d->blocked)
                    wake = std::min(wake, d->chunks.front().due);
            ++link;
        }

        // The listener is entry 0 and each link takes four: up.from, up.to, down.from, down.to.
        // Link n, counting from 0, thus starts at 1 + 4n, an order that the reading loop below
        // relies on.
        watched.assign(1, pollfd{m_listener, POLLIN, 0});
        for (const auto &link : links) {
            for (const Direction *d : {&link->up, &link->down}) {
                // A socket at its end stays readable, so POLLIN is no longer asked for once the
                // direction has ended.
                watched.push_back({d->from, short(d->ended ? 0 : POLLIN), 0});
                watched.push_back({d->to, short(d->blocked ? POLLOUT : 0), 0});
            }
        }
        const auto wait = std::max(Clock::duration::zero(), wake - now);
        // ppoll takes nanoseconds where poll takes whole milliseconds, too coarse for delays in
        // microseconds. A wait of 250 µs becomes 0 s and 250000 ns.
        const timespec timeout{time_t(std::chrono::duration_cast<std::chrono::seconds>(wait).count()),
                               long(std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count() % 1000000000)};
        if (::ppoll(watched.data(), nfds_t(watched.size()), &timeout, nullptr) < 0 && errno != EINTR)
            break;

        now = Clock::now();
        std::size_t at = 1;
        for (auto link = links.begin(); link != links.end();) {
            Link &l = **link;
            bool ok = true;
            for (Direction *d : {&l.up, &l.down}) {
                if (ok && (watched[at].revents & (POLLIN | POLLHUP | POLLERR))) {
                    // Each way waits the full delay, so a question and its answer take at least
                    // twice m_delay: 500 µs adds 1 ms per round trip.
                    const ssize_t got = receive(*d, now + m_delay);
                    ok = got >= 0;
                    if (got > 0 && l.newTurn(*d))
                        ++m_roundTrips;
                }
                // Advanced also after a failure, so that the next link still finds its own
                // entries.
                at += 2;
            }
            link = ok ? link + 1 : links.erase(link);
        }
        // New clients are accepted after the links are read, since a link added earlier would have
        // no entries in watched.
        if (watched[0].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = m_serverAddress;
            address.sin_port = htons(quint16(m_serverPort));
            if (server < 0 || ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            noDelay(client);
            noDelay(server);
            auto link = std::make_unique<Link>();
            // Each socket is the source of one direction and the target of the other.
            link->up.from = link->down.to = client;
            link->up.to = link->down.from = server;
            links.push_back(std::move(link));
        }
    }
}

} // namespace bench

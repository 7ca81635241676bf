#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace bench {

// A TCP proxy on the loopback interface that holds every chunk of bytes it relays for a fixed delay
// in each direction, as a network between client and server would: round trips get slower, the flow
// of bytes does not. It only relays to a server on the loopback interface, and it stops by itself
// once its time is up. It counts the round trips it relays (see roundTrips()).
class LatencyProxy
{
public:
    // Throws ModuleError when the server is not on the loopback interface or no port can be opened.
    LatencyProxy(const QString &serverHost, int serverPort, std::chrono::microseconds delay, std::chrono::seconds timeLimit);
    ~LatencyProxy();

    LatencyProxy(const LatencyProxy &) = delete;
    LatencyProxy &operator=(const LatencyProxy &) = delete;

    // Where clients connect: 127.0.0.1 at this port.
    int port() const { return m_port; }

    // The round trips relayed so far on all connections: the times a client wrote after its server had
    // written (or wrote first). A client that waits for each answer before it writes again makes one per
    // exchange, and pays the delay twice for it; what it writes without waiting (a pipeline, a COPY) and a
    // message that arrives in several packets join the turn they belong to.
    long roundTrips() const { return m_roundTrips; }

private:
    void relay();

    int m_listener = -1;
    int m_port = 0;
    unsigned m_serverAddress = 0; // IPv4, network order
    int m_serverPort = 0;
    std::chrono::microseconds m_delay;
    std::chrono::steady_clock::time_point m_end;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_roundTrips{0};
    std::thread m_thread;
};

} // namespace bench

/*
 * Serves canned HTTP replies to code under test and records what was asked for. The constructor
 * binds and listens before it starts the thread, so a client can connect as soon as the object
 * exists. Serve then takes connections one after another, logs each target and replies by the mode
 * and body last set with Answer. The calling thread and the serving thread share those settings
 * and the log under m_mutex.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/**
 * A tiny HTTP server on a free loopback port, in a thread of its own: it logs the request target of each GET and
 * answers every one with the same reply, or keeps the connection open without a word (Silent) until it stops.
 * Nothing leaves the machine.
 */
class HttpStub
{
public:
    enum class Mode
    {
        Body,   ///< 200 with the body
        Silent, ///< accepts and never answers
    };

    HttpStub()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
        address.sin_port = 0;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0)
            throw std::runtime_error("no loopback port for the HTTP stub");
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~HttpStub()
    {
        // The shutdown that follows wakes a thread blocked in accept4, which a close alone does
        // not do on Linux. The join has to come before the members Serve uses are destroyed.
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    HttpStub(const HttpStub&) = delete;
    HttpStub& operator=(const HttpStub&) = delete;

    std::string Url(const std::string& path = "/wms") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    void Answer(Mode mode, std::string body = {})
    {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
        m_body = std::move(body);
    }
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Serve()
    {
        // Clients left waiting on purpose: closing one early would show it an end of stream
        // instead of silence.
        std::vector<int> silent;
        while (!m_stopping)
        {
            int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                break;
            std::string request;
            char buffer[4096];
            // The headers may arrive in several pieces, so reading goes on until the blank line
            // that ends them.
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            std::string target;
            // In "GET /wms?x=1 HTTP/1.1" the next blank is at 12, so the 8 characters from 4 on
            // give "/wms?x=1". Another method is logged as an empty target.
            if (request.rfind("GET ", 0) == 0)
                target = request.substr(4, request.find(' ', 4) - 4);
            Mode mode;
            std::string body;
            {
                // Logged before the reply goes out, so a client that has its answer finds its
                // request in Requests. Copying the mode and body keeps the lock off the sending.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(target);
                mode = m_mode;
                body = m_body;
            }
            if (mode == Mode::Silent)
            {
                silent.push_back(client);
                continue;
            }
            std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
            std::size_t sent = 0;
            while (sent < reply.size())
            {
                // One send may take only part of the reply, hence the loop. MSG_NOSIGNAL makes a
                // connection the client has closed an error here, not a SIGPIPE that could end the
                // test program.
                ssize_t done = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (done <= 0)
                    break;
                sent += static_cast<std::size_t>(done);
            }
            ::close(client);
        }
        for (int client : silent)
            ::close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    Mode m_mode = Mode::Body;
    std::string m_body;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace testsupport

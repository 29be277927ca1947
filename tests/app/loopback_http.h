// A one-thread HTTP server on 127.0.0.1 for the notice downloads: each request gets the next scripted
// answer (the last one repeats), optionally after a delay; it counts the requests and keeps their paths.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpAnswer {
    int status = 200;
    std::string body;
    int delayMs = 0;
};

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::vector<HttpAnswer> answers) : m_answers(std::move(answers)) {
        // The port in address stays zero, so bind picks a free one and getsockname reads it back
        // into m_port. Cases can therefore run without agreeing on a fixed number.
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listen, 8);
        // The thread starts after listen, so Run polls a socket that is already listening and
        // Port() is already set.
        m_thread = std::thread([this] { Run(); });
    }
    ~LoopbackHttpServer() {
        // The flag goes up first, then the join waits for Run to leave its loop. The listening
        // socket is closed last because Run still polls it until then.
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    int Port() const { return m_port; }
    int Requests() const { return m_requests.load(); }
    int Answered() const { return m_answered.load(); }
    std::vector<std::string> Paths() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_paths;
    }

private:
    void Run() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 20 ms timeout lets the loop look at m_stop again while no client connects.
            if (poll(&p, 1, 20) <= 0) continue;
            int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[2048];
            // The request head may arrive in several pieces, so they are gathered until the blank
            // line that ends it.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // Counted before the delay, so a case can see that a request has arrived while its
            // answer is still held back.
            const int index = m_requests++;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // The path lies between the first two blanks: in "GET /a.txt HTTP/1.1" start is 4
                // and end is 10, which gives "/a.txt".
                size_t start = request.find(' ') + 1, end = request.find(' ', start);
                m_paths.push_back(request.substr(start, end - start));
            }
            // With two answers, requests 0 and 1 take their own and request 2 is clamped back to
            // index 1.
            const HttpAnswer& answer = m_answers[std::min<size_t>(index, m_answers.size() - 1)];
            usleep(static_cast<useconds_t>(answer.delayMs) * 1000);
            std::string reply = "HTTP/1.1 " + std::to_string(answer.status) +
                                " X\r\nConnection: close\r\nContent-Length: " + std::to_string(answer.body.size()) +
                                "\r\n\r\n" + answer.body;
            size_t sent = 0;
            while (sent < reply.size()) {
                // send may take part of the reply, so the loop goes on from sent. MSG_NOSIGNAL
                // turns a client that hung up into an error return instead of a SIGPIPE that would
                // end the test program.
                ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(client);
            // Raised after the client socket is closed, so a case waiting on Answered() knows this
            // answer's sending is over.
            ++m_answered;
        }
    }

    std::vector<HttpAnswer> m_answers;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_answered{0};
    std::mutex m_lock;
    std::vector<std::string> m_paths;
    std::thread m_thread;
};

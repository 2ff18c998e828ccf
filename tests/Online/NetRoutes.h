#pragma once
// NetRoutes: the loopback server answering the fixed paths the network layer's tests ask for.

#include "Support/LoopbackHttp.h"

#include <QByteArray>
#include <QString>

// The shared loopback server (Support/LoopbackHttp.h), answering by path:
//   /ok /404 /500      status with a short body
//   /hang              reads the request and never answers
//   /cookie            sets a cookie
//   /echo-cookie       answers with the Cookie header it received ("none" without one)
//   /cached            answers with a long cache lifetime and the number of requests so far
//   /to-ok /to-file    redirect to /ok, or to a file: address
//   /big               a body of 100 000 bytes
class NetRoutes {
public:
    using Reply = quarl::testing::LoopbackHttp::Reply;
    using Request = quarl::testing::LoopbackHttp::Request;

    NetRoutes() {
        server_.answer = [this](const Request& request) { return route(request); };
    }

    QString url(const QString& path) const { return server_.url(path); }
    int requests() const { return static_cast<int>(server_.requests().size()); }
    int connections() const { return server_.connections(); }

private:
    Reply route(const Request& request) const {
        const QByteArray path = request.target;
        if (path == "/hang") {
            return Reply{200, {}, true};
        }
        if (path == "/ok") {
            return Reply{200, "hello"};
        }
        if (path == "/404") {
            return Reply{404, "missing"};
        }
        if (path == "/500") {
            return Reply{500, "boom"};
        }
        if (path == "/cookie") {
            return Reply{200, "set", false, "Set-Cookie: session=secret; Path=/\r\n"};
        }
        if (path == "/echo-cookie") {
            const QByteArray cookie = request.header("cookie");
            return Reply{200, cookie.isEmpty() ? QByteArray("none") : cookie};
        }
        if (path == "/cached") {
            return Reply{200, QByteArray::number(requests()), false, "Cache-Control: public, max-age=3600\r\n"};
        }
        if (path == "/to-ok") {
            return Reply{302, {}, false, "Location: /ok\r\n"};
        }
        if (path == "/to-file") {
            return Reply{302, {}, false, "Location: file:///etc/hostname\r\n"};
        }
        if (path == "/big") {
            return Reply{200, QByteArray(100'000, 'x')};
        }
        return Reply{404, {}};
    }

    quarl::testing::LoopbackHttp server_;
};

/*
 * Turns a table of paths and routes into the canned responses that the support server takes at
 * construction.
 */
#pragma once
// The download tests' server, answering plain bodies with a status code.

#include <chrono>
#include <map>
#include <string>

#include "support/LocalHttpServer.h"

namespace adtest {

// Left at its defaults, a route answers 200 without delay.
struct Route {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
};

class LocalHttpServer : public testsupport::LocalHttpServer {
public:
    explicit LocalHttpServer(const std::map<std::string, Route>& routes)
        : testsupport::LocalHttpServer(canned(routes)) {}

private:
    // Static, because it runs in the initialiser list before the base class exists.
    static std::map<std::string, testsupport::Canned> canned(const std::map<std::string, Route>& routes) {
        std::map<std::string, testsupport::Canned> out;
        for (const auto& [path, r] : routes)
            out[path] = {testsupport::http_response(r.status, "X", r.body), r.delay};
        return out;
    }
};

}  // namespace adtest

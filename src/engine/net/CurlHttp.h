#pragma once
// HTTP on libcurl's multi interface. No thread and no blocking: the owner (the SDL backend)
// calls poll() once a frame from Backend::deliverAnswers; it moves every transfer on and runs
// the callbacks of the finished ones there, in order of completion. A callback never runs
// inside request(), download() or cancel().
//
// Every request:
//  - TLS peer and host are verified (the system's CA bundle unless caFile says otherwise);
//  - only http and https, for redirects too, at most maxRedirects of them; a redirect from https
//    goes to https only, and a same-origin request (HttpRequest::isSameOriginOnly) ends as an
//    error at the first redirect that leaves its origin;
//  - a time-out, HttpRequest::timeoutMs (15 s when not positive), over the whole transfer;
//  - a cap on the answer's body, HttpRequest::maxBytes (0 allows only an empty body): the
//    transfer stops as soon as more arrives.
// Answers: 200-399 succeed. A status of 400 or more is an error with its status, headers and
// body. Transport failure, time-out, a too large answer and a refused request (bad method
// or header) are errors with status 0, no headers and no body. Header names are in lower case;
// repeated headers are joined with ", ".
// Downloads go to a temporary file in the target's folder, renamed onto the target only when
// the whole answer succeeded; otherwise the temporary file is removed and any old target
// stays as it was.
// Destroying the client aborts what is in flight: no callback runs, no temporary file stays.

#include <filesystem>
#include <memory>

#include "engine/services/Http.h"

namespace veltis::engine {

struct CurlHttpOptions {
    long maxRedirects = 5;
    // A PEM file of trusted certificates instead of the system's (tests of TLS use it).
    std::filesystem::path caFile;
};

class CurlHttp : public Http {
  public:
    explicit CurlHttp(CurlHttpOptions options = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpRequestId request(const HttpRequest& request, HttpCallback callback) override;
    HttpRequestId download(const HttpRequest& request, const std::filesystem::path& target,
                           HttpCallback callback) override;
    void cancel(HttpRequestId id) override;

    // Moves transfers on without waiting and runs the callbacks of those that ended.
    // True when an answer was delivered.
    bool poll();
    // Waits at most maxMs for network activity; returns at once when nothing is in flight or
    // an answer is ready. For tests and loops with nothing else to do.
    void waitForActivity(int maxMs);
    // Requests whose callback has neither run nor been cancelled.
    std::size_t pendingCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace veltis::engine

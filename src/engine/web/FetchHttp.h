#pragma once
// HTTP in the browser on the page's fetch, with the desktop client's rules: only absolute http
// and https addresses with a host (and nothing the browser would read another way: spaces,
// control characters, backslashes), a time-out (HttpRequest::timeoutMs, 15 s when not
// positive) and a cap on the body (HttpRequest::maxBytes; the transfer is stopped as soon as
// more arrives). A same-origin request (HttpRequest::isSameOriginOnly) follows no redirect at
// all: the page cannot see where one leads before following it, so any redirect ends it as an
// error and its headers reach only the address asked. No cookies are sent.
// The browser answers between frames; the answers wait until poll(), called once a frame in
// the loop's answer step, runs their callbacks in order of arrival. A callback never runs
// inside request(), download() or cancel(). 200-399 succeed; a status of 400 or more is an
// error with its status, headers and body; a failed, timed-out, refused or too large transfer
// is an error with status 0. Header names are in lower case. Downloads are written to a
// temporary file beside the target and renamed onto it only when the whole answer succeeded.
// The page's origin must be allowed by the server (cross-origin requests).

#include <filesystem>
#include <memory>

#include "engine/services/Http.h"

namespace veltis::engine::web {

class FetchHttp : public Http {
  public:
    FetchHttp();
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    HttpRequestId request(const HttpRequest& request, HttpCallback callback) override;
    HttpRequestId download(const HttpRequest& request, const std::filesystem::path& target,
                           HttpCallback callback) override;
    void cancel(HttpRequestId id) override;

    // Runs the callbacks of the answers that have arrived. True when one ran.
    bool poll();
    // Requests whose callback has neither run nor been cancelled.
    std::size_t pendingCount() const;

    struct Transfer;
    struct Impl;  // the page's answers reach it

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace veltis::engine::web

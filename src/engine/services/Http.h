#pragma once
// HTTP requests answered later, on the engine thread, in the loop's "network answers" step.
// Every request has a time-out and a size cap. A download writes the body to a full path
// the engine has resolved in the caches directory (see Engine::download).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace veltis::engine {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
    double timeoutMs = 15000;
    std::size_t maxBytes = 16 * 1024 * 1024;
    // A redirect to another origin (scheme, host or port) ends the request as an error instead
    // of being followed, so credentials in the headers reach only the server they were meant for.
    // Every backend refuses a redirect from https to http whatever this says.
    bool isSameOriginOnly = false;

    static HttpRequest get(std::string url) {
        HttpRequest r;
        r.url = std::move(url);
        return r;
    }
};

struct HttpResponse {
    // No complete answer (network failure, time-out, too large: status 0), or a status of 400
    // or more (status kept). 200-399 is success.
    bool isError = false;
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;  // empty for downloads
    std::string errorMessage;
    std::filesystem::path file;  // downloads: where the body was written
};

using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpRequestId {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const HttpRequestId&) const = default;
};

class Http {
  public:
    virtual ~Http() = default;
    virtual HttpRequestId request(const HttpRequest& request, HttpCallback callback) = 0;
    // The body goes to a temporary file renamed onto target when complete.
    virtual HttpRequestId download(const HttpRequest& request, const std::filesystem::path& target,
                                   HttpCallback callback) = 0;
    // Its callback never runs.
    virtual void cancel(HttpRequestId id) = 0;
};

}  // namespace veltis::engine

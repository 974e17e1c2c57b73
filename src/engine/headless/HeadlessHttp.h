#pragma once
// HTTP without a network, for tests: every request is recorded; a responder chosen by the
// test answers it (by default every request fails as if offline). Answers arrive at the
// next frame's answer step. A responder that returns nothing leaves the request pending
// until answer() is called.

#include <optional>
#include <vector>

#include "engine/services/Http.h"

namespace veltis::engine {

struct HttpRecord {
    HttpRequestId id;
    HttpRequest request;
    bool isDownload = false;
    std::filesystem::path target;
    bool isAnswered = false;
    bool isCancelled = false;
};

class HeadlessHttp : public Http {
  public:
    using Responder = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

    HttpRequestId request(const HttpRequest& request, HttpCallback callback) override;
    HttpRequestId download(const HttpRequest& request, const std::filesystem::path& target,
                           HttpCallback callback) override;
    void cancel(HttpRequestId id) override;

    void setResponder(Responder responder) { responder_ = std::move(responder); }
    // Answers a pending request (at the next frame).
    bool answer(HttpRequestId id, HttpResponse response);
    const std::vector<HttpRecord>& requests() const { return records_; }
    // Drops the records of the requests that were answered or cancelled; pending ones stay.
    void forgetSettled();
    std::size_t pendingCount() const;
    // Runs the callbacks of answered requests; downloads write their body first.
    // True when it ran an answer (the display may have changed).
    bool deliver();

  private:
    HttpRequestId add(const HttpRequest& request, bool isDownload, const std::filesystem::path& target,
                      HttpCallback callback);
    struct Pending {
        std::uint64_t id;
        HttpCallback callback;
        std::optional<HttpResponse> answer;
    };
    Responder responder_;
    std::vector<HttpRecord> records_;
    std::vector<Pending> pending_;
    std::uint64_t lastId_ = 0;
};

}  // namespace veltis::engine

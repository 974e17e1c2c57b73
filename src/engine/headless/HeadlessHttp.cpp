/*
 * Serves requests from memory. add() records each request and queues it with whatever answer the
 * responder gives at once, answer() fills in one left open, and deliver() later runs the callbacks
 * and writes downloads to disk. A request lives in two lists tied by its id: pending_ holds the
 * callback until delivery, and records_ keeps the history for the test.
 */
#include "engine/headless/HeadlessHttp.h"

#include <algorithm>

#include "engine/io/Files.h"

namespace veltis::engine {

HttpRequestId HeadlessHttp::add(const HttpRequest& request, bool isDownload,
                                const std::filesystem::path& target, HttpCallback callback) {
    const std::uint64_t id = ++lastId_;
    records_.push_back(HttpRecord{HttpRequestId{id}, request, isDownload, target, false, false});
    Pending p{id, std::move(callback), std::nullopt};
    if (responder_) {
        p.answer = responder_(request);
    } else {
        HttpResponse offline;
        offline.isError = true;
        offline.errorMessage = "offline";
        p.answer = offline;
    }
    pending_.push_back(std::move(p));
    return HttpRequestId{id};
}

HttpRequestId HeadlessHttp::request(const HttpRequest& request, HttpCallback callback) {
    return add(request, false, {}, std::move(callback));
}

HttpRequestId HeadlessHttp::download(const HttpRequest& request, const std::filesystem::path& target,
                                     HttpCallback callback) {
    return add(request, true, target, std::move(callback));
}

void HeadlessHttp::cancel(HttpRequestId id) {
    // Once its entry is gone from pending_, deliver() no longer finds the callback; the record
    // stays, marked cancelled.
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id.id; }),
        pending_.end());
    for (auto& r : records_) {
        if (r.id == id) {
            r.isCancelled = true;
        }
    }
}

bool HeadlessHttp::answer(HttpRequestId id, HttpResponse response) {
    for (auto& p : pending_) {
        // The first answer wins: a request that already has one, even if undelivered, gives false.
        if (p.id == id.id && !p.answer) {
            p.answer = std::move(response);
            return true;
        }
    }
    return false;
}

void HeadlessHttp::forgetSettled() {
    // A request answered but not yet delivered keeps its record, because deliver() reads the
    // download's target from it.
    std::erase_if(records_, [](const HttpRecord& r) { return r.isAnswered || r.isCancelled; });
}

std::size_t HeadlessHttp::pendingCount() const {
    return static_cast<std::size_t>(std::count_if(pending_.begin(), pending_.end(),
                                                  [](const Pending& p) { return !p.answer.has_value(); }));
}

bool HeadlessHttp::deliver() {
    // Answered requests leave pending_ before a callback runs, so a callback may start or cancel
    // requests without upsetting this loop. What it starts waits for the next deliver().
    std::vector<Pending> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->answer) {
            ready.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : ready) {
        HttpResponse response = std::move(*p.answer);
        for (auto& r : records_) {
            if (r.id.id != p.id) {
                continue;
            }
            r.isAnswered = true;
            // A failed answer writes no file. A failed write turns a good answer into an error,
            // and a download's callback gets no body in either of the write's outcomes.
            if (r.isDownload && !response.isError) {
                if (writeFileAtomically(r.target, response.body)) {
                    response.file = r.target;
                } else {
                    response.isError = true;
                    response.errorMessage = "cannot write " + r.target.string();
                }
                response.body.clear();
            }
        }
        if (p.callback) {
            p.callback(response);
        }
    }
    return !ready.empty();
}

}  // namespace veltis::engine

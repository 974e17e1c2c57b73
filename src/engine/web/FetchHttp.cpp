#include "engine/web/FetchHttp.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "engine/io/Files.h"
#include "engine/services/HttpRules.h"

namespace veltis::engine::web {

namespace {

constexpr double kDefaultTimeoutMs = 15000;

bool hasWebScheme(const std::string& url) {
    const std::string u = lowerCase(url.substr(0, 8));
    return u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0;
}

HttpResponse failure(std::string message) {
    HttpResponse r;
    r.isError = true;
    r.errorMessage = std::move(message);
    return r;
}

}  // namespace

struct FetchHttp::Transfer {
    FetchHttp::Impl* owner = nullptr;
    std::uint64_t id = 0;
    HttpCallback callback;
    std::size_t maxBytes = 0;
    std::filesystem::path target;  // downloads only
    bool isDownload = false;
    bool isAbandoned = false;  // cancelled or stopped for size: the browser's answer is ignored
    emscripten_fetch_t* fetch = nullptr;
    // Strings the browser reads while the transfer runs.
    std::string method, body;
    std::vector<std::string> headerText;
    std::vector<const char*> headerPointers;
};

struct FetchHttp::Impl {
    std::uint64_t lastId = 0, lastSeq = 0;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> running;
    struct Arrived {
        std::uint64_t id, seq;
        HttpCallback callback;
        HttpResponse response;
    };
    std::deque<Arrived> arrived;

    void finish(Transfer& t, HttpResponse response) {
        if (t.fetch != nullptr) {
            emscripten_fetch_t* f = t.fetch;
            t.fetch = nullptr;
            t.isAbandoned = true;
            emscripten_fetch_close(f);  // may call onError, which now ignores it
        }
        arrived.push_back({t.id, ++lastSeq, std::move(t.callback), std::move(response)});
        running.erase(t.id);
    }
};

namespace {

std::map<std::string, std::string> headersOf(emscripten_fetch_t* fetch) {
    std::map<std::string, std::string> out;
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) {
        return out;
    }
    std::string raw(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
    char** pairs = emscripten_fetch_unpack_response_headers(raw.c_str());
    if (pairs == nullptr) {
        return out;
    }
    for (char** p = pairs; p[0] != nullptr && p[1] != nullptr; p += 2) {
        std::string name = lowerCase(p[0]);
        std::string value = p[1];
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) {
            value.pop_back();
        }
        auto [it, isNew] = out.emplace(name, value);
        if (!isNew) {
            it->second += ", " + value;
        }
    }
    emscripten_fetch_free_unpacked_response_headers(pairs);
    return out;
}

FetchHttp::Transfer* transferOf(emscripten_fetch_t* fetch) {
    auto* t = static_cast<FetchHttp::Transfer*>(fetch->userData);
    return t == nullptr || t->isAbandoned ? nullptr : t;
}

}  // namespace

// The browser's callbacks: between frames, never inside the engine's own calls.
extern "C" {
static void onFetchProgress(emscripten_fetch_t* fetch) {
    FetchHttp::Transfer* t = transferOf(fetch);
    if (t == nullptr) {
        return;
    }
    const auto seen = std::max<std::uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > t->maxBytes) {
        t->owner->finish(*t, failure("the answer is larger than " + std::to_string(t->maxBytes) + " bytes"));
    }
}

static void onFetchEnd(emscripten_fetch_t* fetch) {
    FetchHttp::Transfer* t = transferOf(fetch);
    if (t == nullptr) {
        return;
    }
    t->fetch = nullptr;  // closed below, after reading it
    const int status = fetch->status;
    HttpResponse r;
    if (fetch->numBytes > t->maxBytes) {
        r = failure("the answer is larger than " + std::to_string(t->maxBytes) + " bytes");
    } else if (status < 200 || status == 0xFFFF) {
        r = failure(fetch->readyState == 4 && status == 0 ? "no answer (network or cross-origin failure)"
                                                          : "the request failed or timed out");
    } else {
        r.status = status;
        r.headers = headersOf(fetch);
        r.isError = status >= 400;
        std::string body(fetch->data != nullptr ? fetch->data : "",
                         static_cast<std::size_t>(fetch->numBytes));
        if (r.isError) {
            r.errorMessage = "HTTP status " + std::to_string(status);
            r.body = std::move(body);
        } else if (t->isDownload) {
            // Its closing rename is what the page hears to store the file for the next visit.
            if (writeFileAtomically(t->target, body)) {
                r.file = t->target;
            } else {
                r = failure("cannot write " + t->target.string());
            }
        } else {
            r.body = std::move(body);
        }
    }
    t->isAbandoned = true;
    emscripten_fetch_close(fetch);
    t->owner->finish(*t, std::move(r));
}
}

FetchHttp::FetchHttp() : impl_(std::make_unique<Impl>()) {}

FetchHttp::~FetchHttp() {
    for (auto& [id, t] : impl_->running) {
        if (t->fetch != nullptr) {
            t->isAbandoned = true;
            emscripten_fetch_close(t->fetch);
        }
    }
}

HttpRequestId FetchHttp::request(const HttpRequest& request, HttpCallback callback) {
    const HttpRequestId id{++impl_->lastId};
    auto t = std::make_unique<Transfer>();
    t->owner = impl_.get();
    t->id = id.id;
    t->callback = std::move(callback);
    t->maxBytes = request.maxBytes;
    t->method = request.method;
    t->body = request.body;
    Transfer& transfer = *t;
    impl_->running.emplace(id.id, std::move(t));

    std::string refusal;
    if (!hasWebScheme(request.url)) {
        refusal = "only http and https addresses are fetched";
    } else if (!isToken(request.method) || request.method.size() >= 32) {
        refusal = "bad request method";
    }
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || !isHeaderValue(value)) {
            refusal = "bad request header";
        }
        transfer.headerText.push_back(name);
        transfer.headerText.push_back(value);
    }
    if (!refusal.empty()) {
        impl_->finish(transfer, failure(refusal));
        return id;
    }
    for (const auto& s : transfer.headerText) {
        transfer.headerPointers.push_back(s.c_str());
    }
    transfer.headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, transfer.method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs =
        static_cast<unsigned long>(request.timeoutMs > 0 ? request.timeoutMs : kDefaultTimeoutMs);
    attr.requestHeaders = transfer.headerPointers.data();
    if (!transfer.body.empty()) {
        attr.requestData = transfer.body.data();
        attr.requestDataSize = transfer.body.size();
    }
    attr.userData = &transfer;
    attr.onsuccess = onFetchEnd;
    attr.onerror = onFetchEnd;
    attr.onprogress = onFetchProgress;
    transfer.fetch = emscripten_fetch(&attr, request.url.c_str());
    if (transfer.fetch == nullptr && impl_->running.count(id.id) != 0) {
        impl_->finish(transfer, failure("the browser refused the request"));
    }
    return id;
}

HttpRequestId FetchHttp::download(const HttpRequest& request, const std::filesystem::path& target,
                                  HttpCallback callback) {
    // Marked before the transfer starts: the browser never answers inside request().
    const HttpRequestId id = this->request(request, std::move(callback));
    if (const auto it = impl_->running.find(id.id); it != impl_->running.end()) {
        it->second->isDownload = true;
        it->second->target = target;
    }
    return id;
}

void FetchHttp::cancel(HttpRequestId id) {
    if (const auto it = impl_->running.find(id.id); it != impl_->running.end()) {
        Transfer& t = *it->second;
        if (t.fetch != nullptr) {
            emscripten_fetch_t* f = t.fetch;
            t.fetch = nullptr;
            t.isAbandoned = true;
            emscripten_fetch_close(f);
        }
        impl_->running.erase(it);
        return;
    }
    // Arrived but not yet delivered: dropped too.
    auto& a = impl_->arrived;
    a.erase(std::remove_if(a.begin(), a.end(), [&](const Impl::Arrived& x) { return x.id == id.id; }),
            a.end());
}

bool FetchHttp::poll() {
    if (impl_->arrived.empty()) {
        return false;
    }
    // Answers queued while these callbacks run (a refused request) wait for the next frame;
    // a callback may cancel one that arrived with it.
    const std::uint64_t last = impl_->arrived.back().seq;
    bool isAny = false;
    while (!impl_->arrived.empty() && impl_->arrived.front().seq <= last) {
        Impl::Arrived answer = std::move(impl_->arrived.front());
        impl_->arrived.pop_front();
        if (answer.callback) {
            answer.callback(answer.response);
            isAny = true;
        }
    }
    return isAny;
}

std::size_t FetchHttp::pendingCount() const {
    return impl_->running.size() + impl_->arrived.size();
}

}  // namespace veltis::engine::web

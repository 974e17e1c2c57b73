/*
 * Runs HTTP transfers on the browser's fetch and hands their answers over in poll(). request()
 * files a Transfer in running under a new id and starts the page's script, which reports back
 * through veltis_web_fetch_done; answered() then builds the response and finish() moves it with
 * its callback to arrived, where poll() takes it. The id ties both sides together: once it has
 * left running, a late answer finds nothing and is dropped. The script keeps a bare pointer to
 * Impl, so the destructor has to cancel whatever still runs.
 */
#include "engine/web/FetchHttp.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>

#include "engine/io/Files.h"
#include "engine/services/HttpRules.h"
#include "engine/services/UrlOrigin.h"

namespace veltis::engine::web {

namespace {

constexpr double kDefaultTimeoutMs = 15000;

// What the browser's own address parser would read differently from ours (it drops tabs and
// line breaks, takes a backslash for a slash) is refused, as is any address without an origin.
std::string addressRefusal(const std::string& url) {
    if (!originOf(url)) {
        return "not an absolute http or https address";
    }
    for (const unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f || c == '\\') {
            return "the address holds a space, a control character, a backslash or a non-ASCII byte";
        }
    }
    return {};
}

HttpResponse failure(std::string message) {
    HttpResponse r;
    r.isError = true;
    r.errorMessage = std::move(message);
    return r;
}

// clang-format off
// The page's fetch: unlike emscripten_fetch (XMLHttpRequest), it can refuse to follow a
// redirect, so a same-origin request never sends its headers anywhere else. The answer comes
// back through veltis_web_fetch_done; a cancelled transfer never answers.
EM_JS(void, pageFetchStart, (void* owner, double id, const char* method, const char* url, const char* headers,
                             const char* body, int bodyLength, double timeoutMs, double maxBytes,
                             int isSameOriginOnly), {
  var fetches = Module.veltisFetches || (Module.veltisFetches = {});
  var controller = new AbortController();
  var entry = { controller: controller, isOver: false };
  fetches[id] = entry;
  var finish = function (status, message, headerText, bytes) {
    // The time-out, the answer and a failure can each get here; the first one wins, so an id is
    // reported at most once.
    if (entry.isOver) return;
    entry.isOver = true;
    clearTimeout(entry.timer);
    delete fetches[id];
    // Stops a body that is still arriving after a time-out or an oversized answer. The rejection
    // this causes ends in the catch below, where finish() returns at once because isOver is
    // already set.
    controller.abort();
    var put = function (text) { return allocateUTF8(text); };
    var messagePtr = put(message), headersPtr = put(headerText || '');
    // At least one byte, so that an empty body still has a real pointer to pass and free.
    var length = bytes ? bytes.length : 0, bodyPtr = _malloc(Math.max(1, length));
    if (length) HEAPU8.set(bytes, bodyPtr);
    // The buffers are freed right after this call, so the C++ side must copy what it keeps.
    _veltis_web_fetch_done(owner, id, status, messagePtr, headersPtr, bodyPtr, length);
    _free(messagePtr); _free(headersPtr); _free(bodyPtr);
    if (window.veltisPage && veltisPage.wake) veltisPage.wake();
  };
  var list = UTF8ToString(headers).split('\n'), sent = new Headers();
  try {
    // Names and values alternate. The text ends in a line break, so "A\n1\n" splits into "A", "1"
    // and an empty rest, which i + 1 < length leaves out. A refused header is reported from a
    // timer, so that the answer does not arrive inside request().
    for (var i = 0; i + 1 < list.length; i += 2) sent.append(list[i], list[i + 1]);
  } catch (e) { setTimeout(function () { finish(0, 'the browser refused a header'); }); return; }
  var init = { method: UTF8ToString(method), headers: sent, signal: controller.signal, credentials: 'omit',
               redirect: isSameOriginOnly ? 'manual' : 'follow' };
  if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
  entry.timer = setTimeout(function () { finish(0, 'timed out after ' + timeoutMs + ' ms'); }, timeoutMs);
  var tooLarge = 'the answer is larger than ' + maxBytes + ' bytes';
  fetch(UTF8ToString(url), init).then(function (response) {
    // With redirect 'manual' the browser hides the status and headers of a redirect, so there is
    // nothing more to pass on than this message.
    if (response.type === 'opaqueredirect') {
      finish(0, 'redirect refused: this request stays on its origin');
      return;
    }
    var headerText = '';
    response.headers.forEach(function (value, name) { headerText += name + '\n' + value + '\n'; });
    // Only an early way out: a missing header counts as 0 and an unreadable one as NaN, and
    // neither passes the test below. The bytes counted while reading decide.
    var announced = Number(response.headers.get('content-length'));
    if (announced > maxBytes) { finish(0, tooLarge); return; }
    if (!response.body) { finish(response.status, '', headerText, null); return; }
    var reader = response.body.getReader(), chunks = [], total = 0;
    var next = function () {
      return reader.read().then(function (part) {
        if (entry.isOver) return;
        if (part.done) {
          var bytes = new Uint8Array(total), at = 0;
          chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
          finish(response.status, '', headerText, bytes);
          return;
        }
        total += part.value.length;
        // Tested before the part is kept: with a cap of 100 and parts of 60 bytes, the second
        // makes 120 and ends the transfer.
        if (total > maxBytes) { finish(0, tooLarge); return; }
        chunks.push(part.value);
        return next();
      });
    };
    // Returned so that a read failing at any later part also reaches the catch.
    return next();
  }).catch(function () {
    finish(0, 'no answer (network failure, a refused redirect or a cross-origin refusal)');
  });
});
// isOver is set before the abort, because the abort rejects the fetch and its catch would
// otherwise report to an owner that may be gone.
EM_JS(void, pageFetchCancel, (double id), {
  var entry = Module.veltisFetches && Module.veltisFetches[id];
  if (!entry) return;
  entry.isOver = true;
  clearTimeout(entry.timer);
  delete Module.veltisFetches[id];
  entry.controller.abort();
});
// clang-format on

}  // namespace

struct FetchHttp::Transfer {
    std::uint64_t id = 0;
    HttpCallback callback;
    std::filesystem::path target;  // downloads only
    bool isDownload = false;
};

// An id is in running until it is answered, then in arrived until poll() or cancel() takes it,
// never in both. lastSeq counts arrivals, as answers need not come in the order of their ids.
struct FetchHttp::Impl {
    std::uint64_t lastId = 0, lastSeq = 0;
    std::map<std::uint64_t, Transfer> running;
    struct Arrived {
        std::uint64_t id, seq;
        HttpCallback callback;
        HttpResponse response;
    };
    std::deque<Arrived> arrived;

    void finish(std::uint64_t id, HttpResponse response) {
        const auto it = running.find(id);
        if (it == running.end()) {
            return;
        }
        arrived.push_back({id, ++lastSeq, std::move(it->second.callback), std::move(response)});
        running.erase(it);
    }

    // Looks the id up first, so that a cancelled download writes no file. The reference t points
    // into running and holds until finish(), which erases the entry and therefore comes last.
    void answered(std::uint64_t id, int status, const char* message, const char* headerText, const char* body,
                  std::size_t length) {
        const auto it = running.find(id);
        if (it == running.end()) {
            return;
        }
        const Transfer& t = it->second;
        HttpResponse r;
        if (status < 200) {
            r = failure(message);
        } else {
            r.status = status;
            r.isError = status >= 400;
            const std::string text(headerText);
            std::size_t from = 0;
            while (from < text.size()) {
                // Each header takes two lines: for "etag\nx\n" nameEnd is 4, valueEnd 6 and the
                // next start 7, the end of the text. A pair without its closing line break ends
                // the loop.
                const std::size_t nameEnd = text.find('\n', from);
                const std::size_t valueEnd = text.find('\n', nameEnd + 1);
                if (nameEnd == std::string::npos || valueEnd == std::string::npos) {
                    break;
                }
                // The browser joins repeated headers with ", " and names them in lower case.
                r.headers[lowerCase(text.substr(from, nameEnd - from))] =
                    text.substr(nameEnd + 1, valueEnd - nameEnd - 1);
                from = valueEnd + 1;
            }
            // Built with its length, since a body may hold zero bytes.
            std::string bytes(body, length);
            // Tested before isDownload, so that an error page never replaces the target file; the
            // callback gets it as the body instead.
            if (r.isError) {
                r.errorMessage = "HTTP status " + std::to_string(status);
                r.body = std::move(bytes);
            } else if (t.isDownload) {
                // Its closing rename is what the page hears to store the file for the next visit.
                if (writeFileAtomically(t.target, bytes)) {
                    r.file = t.target;
                } else {
                    r = failure("cannot write " + t.target.string());
                }
            } else {
                r.body = std::move(bytes);
            }
        }
        finish(id, std::move(r));
    }
};

FetchHttp::FetchHttp() : impl_(std::make_unique<Impl>()) {}

// The callbacks of unfinished transfers are dropped without being run.
FetchHttp::~FetchHttp() {
    for (const auto& [id, t] : impl_->running) {
        pageFetchCancel(static_cast<double>(id));
    }
}

HttpRequestId FetchHttp::request(const HttpRequest& request, HttpCallback callback) {
    const HttpRequestId id{++impl_->lastId};
    // Filed before the checks, so that a refused request can go through finish() like any answer
    // and its callback runs in poll().
    Transfer& t = impl_->running[id.id];
    t.id = id.id;
    t.callback = std::move(callback);

    std::string refusal = addressRefusal(request.url);
    if (refusal.empty() && (!isToken(request.method) || request.method.size() >= 32)) {
        refusal = "bad request method";
    }
    std::string headers;
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || !isHeaderValue(value)) {
            refusal = "bad request header";
        }
        // One line each for name and value, the form the page's script splits into pairs again.
        headers += name + "\n" + value + "\n";
    }
    if (!refusal.empty()) {
        impl_->finish(id.id, failure(refusal));
        return id;
    }
    // The pointers need to hold only during this call: the script copies the strings and the body
    // before it returns. The id travels as a double, which is exact up to 2^53.
    pageFetchStart(impl_.get(), static_cast<double>(id.id), request.method.c_str(), request.url.c_str(),
                   headers.c_str(), request.body.data(), static_cast<int>(request.body.size()),
                   request.timeoutMs > 0 ? request.timeoutMs : kDefaultTimeoutMs,
                   static_cast<double>(request.maxBytes), request.isSameOriginOnly ? 1 : 0);
    return id;
}

HttpRequestId FetchHttp::download(const HttpRequest& request, const std::filesystem::path& target,
                                  HttpCallback callback) {
    // Marked before the answer: the browser never answers inside request().
    const HttpRequestId id = this->request(request, std::move(callback));
    // A refused request has already moved to arrived, so it gets no target and only its error is
    // delivered.
    if (const auto it = impl_->running.find(id.id); it != impl_->running.end()) {
        it->second.isDownload = true;
        it->second.target = target;
    }
    return id;
}

void FetchHttp::cancel(HttpRequestId id) {
    // When the entry was still running, nothing can have arrived under this id, so the queue needs
    // no search.
    if (impl_->running.erase(id.id) != 0) {
        pageFetchCancel(static_cast<double>(id.id));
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
    // If 4 and 5 are waiting, last is 5, and a refusal queued by a callback gets 6 and stays. The
    // queue is tested for empty each time because a callback may have cancelled the rest.
    while (!impl_->arrived.empty() && impl_->arrived.front().seq <= last) {
        // Moved out and popped before the callback runs, since the callback may change the queue
        // through request() or cancel().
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

// Called by the page's fetch when an answer is complete (status 0: no answer, message says why).
extern "C" EMSCRIPTEN_KEEPALIVE void veltis_web_fetch_done(void* owner, double id, int status,
                                                           const char* message, const char* headers,
                                                           const char* body, int length) {
    // The owner is the Impl pointer that request() gave to pageFetchStart.
    static_cast<veltis::engine::web::FetchHttp::Impl*>(owner)->answered(
        static_cast<std::uint64_t>(id), status, message, headers, body, static_cast<std::size_t>(length));
}

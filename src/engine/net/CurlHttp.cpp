/*
 * Runs HTTP requests and downloads without blocking, on one libcurl multi handle that moves
 * forward only when poll() is called. Starting a request builds a Transfer and puts it in the
 * active list, or straight into the ended list when it is refused. poll() lets curl work, moves
 * finished transfers from active to ended, then turns each ended one into a response and runs its
 * callback. Same-origin requests may go round again for a redirect before they count as ended.
 * Cancelling drops a transfer from whichever list holds it, and its callback is not called.
 */
#include "engine/net/CurlHttp.h"

// The calls go through pointers to the loaded library, so curl's checking macros cannot wrap them.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <unistd.h>
#ifdef VELTIS_CURL_AT_RUN_TIME
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdio>
#include <deque>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

#include "engine/services/HttpRules.h"
#include "engine/services/UrlOrigin.h"

namespace veltis::engine {

namespace {

constexpr double kDefaultTimeoutMs = 15000;
constexpr double kLongestTimeoutMs = 24 * 3600 * 1000.0;  // keeps the value within curl's long

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == s.npos) {
        return {};
    }
    // For " text/html\r\n" first is 1 and the last kept character is at 9, so 9 - 1 + 1 = 9
    // characters remain. The result is a view into s and must not outlive it.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string formatMs(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", ms);
    return text;
}

// libcurl's entry points. Where the build loads libcurl at run time, the library and all it
// links (TLS, Kerberos, LDAP, SSH, ...) come in with the first request instead of at start-up.
// clang-format off
#define VELTIS_CURL_CALLS(X) \
    X(curl_easy_cleanup) \
    X(curl_easy_getinfo) \
    X(curl_easy_init) \
    X(curl_easy_setopt) \
    X(curl_easy_strerror) \
    X(curl_global_init) \
    X(curl_multi_add_handle) \
    X(curl_multi_cleanup) \
    X(curl_multi_info_read) \
    X(curl_multi_init) \
    X(curl_multi_perform) \
    X(curl_multi_poll) \
    X(curl_multi_remove_handle) \
    X(curl_slist_append) \
    X(curl_slist_free_all)
// clang-format on

struct CurlApi {
#define VELTIS_CURL_FIELD(name) decltype(&::name) name = nullptr;
    // One pointer per entry in the list, typed from curl's own declaration, so adding a function
    // to the list is enough to declare it here and have it loaded below.
    VELTIS_CURL_CALLS(VELTIS_CURL_FIELD)
#undef VELTIS_CURL_FIELD
};

// Loaded once per process and kept: curl_global_init is for the whole process, and TLS
// libraries do not take well to being unloaded. Null, with the reason, when it cannot be had.
const CurlApi* loadCurl(std::string& error) {
    struct Loaded {
        CurlApi api;
        std::string error;
        bool isReady = false;
    };
    // A static local is initialised once, even with several threads calling. A failure is kept as
    // well: later calls get the same error and do not try to load again.
    static const Loaded loaded = [] {
        Loaded out;
#ifdef VELTIS_CURL_AT_RUN_TIME
        // RTLD_NOW resolves the library's undefined functions here, so a broken installation shows
        // up as a load error and not in the middle of a request.
        void* library = dlopen(VELTIS_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            out.error = std::string("no libcurl: ") + (why != nullptr ? why : VELTIS_CURL_LIBRARY);
            return out;
        }
#define VELTIS_CURL_LOAD(name)                                                 \
    out.api.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    if (out.api.name == nullptr) {                                             \
        out.error = std::string("libcurl has no ") + #name;                    \
        return out;                                                            \
    }
#else
#define VELTIS_CURL_LOAD(name) out.api.name = &::name;
#endif
        // Expands to one assignment per entry. With run-time loading, the first name not found
        // returns early with isReady still false, so a partly filled table is not handed out.
        VELTIS_CURL_CALLS(VELTIS_CURL_LOAD)
#undef VELTIS_CURL_LOAD
        if (out.api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            out.error = "libcurl did not start";
            return out;
        }
        out.isReady = true;
        return out;
    }();
    error = loaded.error;
    return loaded.isReady ? &loaded.api : nullptr;
}

// Everything one request needs from start to answer. Curl holds raw pointers to this object, its
// body, its header list and its error buffer, so it lives behind a unique_ptr, cannot be copied,
// and must be taken off the multi handle before it is destroyed.
struct Transfer {
    const CurlApi* api = nullptr;
    std::uint64_t id = 0;
    HttpCallback callback;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string method;
    std::string body;
    std::size_t maxBytes = 0;
    double timeoutMs = kDefaultTimeoutMs;
    // Body bytes accepted so far on the current hop; onBody keeps it from exceeding maxBytes.
    std::size_t received = 0;
    bool isTooLarge = false;
    HttpResponse response;
    CURLcode result = CURLE_OK;
    std::string refusal;  // set when the request never started
    std::string redirectRefusal;
    // Same-origin requests follow their redirects here, one checked hop at a time.
    std::optional<UrlOrigin> sameOrigin;
    long redirectsLeft = 0;
    char errorText[CURL_ERROR_SIZE] = {};

    bool isDownload = false;
    std::filesystem::path target;
    // Set once openTemp has created the file and cleared once the rename has landed; in between,
    // the destructor deletes whatever it names.
    std::filesystem::path temp;
    std::FILE* file = nullptr;
    bool hasWriteFailed = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Whatever did not land is removed: a download's temporary file never outlives it.
    ~Transfer() {
        if (file) {
            std::fclose(file);
        }
        if (!temp.empty()) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
        }
        if (headerList) {
            api->curl_slist_free_all(headerList);
        }
        if (easy) {
            api->curl_easy_cleanup(easy);
        }
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    // Written as a subtraction so that it cannot overflow: received stays at or below maxBytes.
    // With a cap of 100 and 90 received, a chunk of 10 still fits and one of 11 ends the transfer.
    // A cap of 0 refuses the first body byte.
    if (length > t->maxBytes - t->received) {
        t->isTooLarge = true;
        return 0;  // curl aborts the transfer
    }
    t->received += length;
    if (t->isDownload) {
        if (std::fwrite(data, 1, length, t->file) != length) {
            // Returning 0 gives curl the same generic write error as the size cap does, so this
            // flag is what lets finish name the real cause.
            t->hasWriteFailed = true;
            return 0;
        }
    } else {
        t->response.body.append(data, length);
    }
    return length;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        // A new answer begins (after a redirect or an interim 1xx): only the last one counts.
        t->response.headers.clear();
        return length;
    }
    const auto colon = line.find(':');
    // The blank line that closes the headers has no colon and is skipped here.
    if (colon == line.npos) {
        return length;
    }
    const std::string name = lowerCase(trim(line.substr(0, colon)));
    const std::string_view value = trim(line.substr(colon + 1));
    // Names are stored in lower case, and try_emplace leaves an existing value alone, so repeats
    // are joined in order: "A: 1" followed by "a: 2" gives "1, 2" under "a".
    auto [it, isNew] = t->response.headers.try_emplace(name, value);
    if (!isNew) {
        it->second.append(", ").append(value);
    }
    return length;
}

}  // namespace

// Owns the curl handles and all transfers. A transfer in active is attached to multi; one in ended
// is detached or was never attached. Every move between the two lists has to keep that true.
struct CurlHttp::Impl {
    CurlHttpOptions options;
    const CurlApi* api = nullptr;  // once the first request has loaded libcurl
    std::string loadError;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> active;
    std::deque<std::unique_ptr<Transfer>> ended;
    // Raised before use, so the first request gets 1 and 0 is not handed out.
    std::uint64_t lastId = 0;
    // Supplies the random part of temporary download names.
    std::mt19937_64 names{std::random_device{}()};
    bool isPolling = false;

    explicit Impl(CurlHttpOptions o) : options(std::move(o)) {}

    ~Impl() {
        for (auto& t : active) {
            // Easy handles come off the multi handle before they are cleaned up, and the multi
            // handle goes last. Requests still pending at this point end without their callbacks
            // being run.
            api->curl_multi_remove_handle(multi, t->easy);
        }
        active.clear();
        ended.clear();
        if (multi != nullptr) {
            api->curl_multi_cleanup(multi);
        }
    }

    // False, with loadError set, when libcurl cannot be had.
    bool load() {
        // A multi handle means an earlier request got this far. If only curl_multi_init failed
        // then, api is kept and just that step is tried again with the next request.
        if (multi != nullptr) {
            return true;
        }
        if (api == nullptr) {
            api = loadCurl(loadError);
        }
        if (api != nullptr) {
            multi = api->curl_multi_init();
            if (multi == nullptr) {
                loadError = "libcurl did not start";
            }
        }
        return multi != nullptr;
    }

    HttpRequestId start(const HttpRequest& request, bool isDownload, const std::filesystem::path& target,
                        HttpCallback callback);
    std::string configure(Transfer& t, const HttpRequest& request);
    std::string openTemp(Transfer& t);
    void collectEnded();
    bool followWithinOrigin(Transfer& t);
    HttpResponse finish(Transfer& t);
    bool deliver();
};

// Reports no failure directly: the reason goes into refusal and the caller gets an id either way,
// so cancelling and delivery work the same for a refused request as for a running one. No callback
// runs from here.
HttpRequestId CurlHttp::Impl::start(const HttpRequest& request, bool isDownload,
                                    const std::filesystem::path& target, HttpCallback callback) {
    auto t = std::make_unique<Transfer>();
    t->id = ++lastId;
    t->callback = std::move(callback);
    t->isDownload = isDownload;
    t->target = target;
    if (!load()) {
        t->refusal = "cannot start the request: " + loadError;
    } else {
        t->api = api;
        t->refusal = configure(*t, request);
    }
    // The temporary file is made only once the request has been accepted, so an invalid method or
    // header leaves nothing on disk.
    if (t->refusal.empty() && isDownload) {
        t->refusal = openTemp(*t);
    }
    // Attaching comes last, so a transfer refused at an earlier step has no tie to the multi
    // handle and can go straight to ended.
    if (t->refusal.empty() && api->curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
        t->refusal = "cannot start the request";
    }
    // Read now, because t is moved away below.
    const HttpRequestId id{t->id};
    // Refused requests still answer at the next poll, like any other failure.
    if (t->refusal.empty()) {
        active.push_back(std::move(t));
    } else {
        ended.push_back(std::move(t));
    }
    return id;
}

// Gives an empty string on success, otherwise the reason for refusal. An early return may leave a
// header list or easy handle behind in t; the Transfer destructor frees them.
std::string CurlHttp::Impl::configure(Transfer& t, const HttpRequest& request) {
    if (!isToken(request.method)) {
        return "invalid method \"" + request.method + "\"";
    }
    t.method = request.method;
    // A copy owned by the transfer, because curl keeps only a pointer to the post data and the
    // caller's request may be gone before it is sent.
    t.body = request.body;
    t.maxBytes = request.maxBytes;
    // Zero or a negative time takes the default of 15000 ms; 100000000 ms is cut to the one-day
    // limit of 86400000.
    t.timeoutMs = request.timeoutMs > 0 ? std::min(request.timeoutMs, kLongestTimeoutMs) : kDefaultTimeoutMs;

    auto addHeader = [&](const std::string& line) {
        // On failure curl returns null and leaves the old list intact, so headerList is replaced
        // only on success and can still be freed.
        curl_slist* next = api->curl_slist_append(t.headerList, line.c_str());
        if (next) {
            t.headerList = next;
        }
        return next != nullptr;
    };
    bool hasExpect = false;
    for (const auto& [name, value] : request.headers) {
        // One bad header refuses the whole request; it is not dropped silently.
        if (!isToken(name) || !isHeaderValue(value)) {
            return "invalid header \"" + name + "\"";
        }
        hasExpect = hasExpect || lowerCase(name) == "expect";
        // "Name;" is curl's way of sending a header with an empty value.
        if (!addHeader(value.empty() ? name + ";" : name + ": " + value)) {
            return "out of memory";
        }
    }
    // No round trip waiting for "100 Continue" before a large body.
    if (!hasExpect && !addHeader("Expect:")) {
        return "out of memory";
    }

    t.easy = api->curl_easy_init();
    if (!t.easy) {
        return "cannot start the request";
    }
    CURL* e = t.easy;
    // Curl copies string options such as this one, so request need not outlive the call.
    api->curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    const auto origin = originOf(request.url);
    // Once on https, a redirect never drops to plain http.
    const char* redirectProtocols = origin && origin->scheme == "https" ? "https" : "http,https";
    api->curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    api->curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    // Keeps curl from using signals for timeouts, which would disturb a program with several
    // threads.
    api->curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Without any one of these the request does not go out at all.
    const bool isGuarded =
        api->curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        api->curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) == CURLE_OK &&
        api->curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects) == CURLE_OK &&
        api->curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        api->curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        (options.caFile.empty() ||
         api->curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str()) == CURLE_OK);
    if (!isGuarded) {
        return "this curl cannot restrict protocols or verify peers";
    }
    if (request.isSameOriginOnly) {
        if (!origin) {
            return "invalid address for a same-origin request";
        }
        t.sameOrigin = origin;
        // The same limit curl gets through CURLOPT_MAXREDIRS, counted by hand because curl does
        // not follow these redirects itself.
        t.redirectsLeft = options.maxRedirects;
    }
    // With following switched off, a 3xx answer ends the transfer normally, and collectEnded can
    // then check where it leads before anything is sent there.
    api->curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.sameOrigin ? 0L : 1L);
    api->curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.timeoutMs));
    // This only catches a length the server announces; onBody still counts what really arrives.
    // With a cap of 0 the option is left out and onBody alone refuses any body.
    if (t.maxBytes > 0) {
        // Refuses at once an answer whose announced length is over the cap (0 would mean no cap).
        const auto cap = std::min<std::uintmax_t>(t.maxBytes, std::numeric_limits<curl_off_t>::max());
        api->curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    }
    api->curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    api->curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    api->curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    api->curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    api->curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    // Picks curl's request mode first and the method word second. HEAD needs NOBODY, or curl would
    // wait for a body that does not come.
    if (t.method == "HEAD") {
        api->curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (t.method == "GET" && t.body.empty()) {
        api->curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // POSTFIELDS puts curl in POST mode, and CUSTOMREQUEST then changes only the word sent:
        // PUT with "abc" sends 3 bytes under the name PUT. An empty POST, PUT or PATCH still
        // announces a length of 0, while DELETE without a body sets just the word.
        if (!t.body.empty() || t.method == "POST" || t.method == "PUT" || t.method == "PATCH") {
            // The size is given explicitly because the body may contain zero bytes, where curl
            // would otherwise stop measuring.
            api->curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            api->curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
        }
        if (t.method != "POST") {
            api->curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }
    }
    return {};
}

// Creates the file a download is written to and gives an empty string, or the reason it could not.
// A target without a file name, such as one ending in a slash, is refused.
std::string CurlHttp::Impl::openTemp(Transfer& t) {
    if (!t.target.has_filename()) {
        return "invalid download target \"" + t.target.string() + "\"";
    }
    // Hidden, next to the target so the rename stays on one file system; "x" never reuses a file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        char suffix[40];
        // For a target "packs/a.txt" the result looks like "packs/.a.txt.0123456789abcdef.part".
        // The suffix takes 22 characters and its terminator, well within the buffer.
        std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(names()));
        std::filesystem::path temp = t.target.parent_path() / ("." + t.target.filename().string() + suffix);
        if ((t.file = std::fopen(temp.c_str(), "wbx"))) {
            // Recorded only after the file was created here, so the destructor cannot delete a
            // file that belongs to something else.
            t.temp = std::move(temp);
            return {};
        }
    }
    return "cannot create a temporary file for " + t.target.string();
}

void CurlHttp::Impl::collectEnded() {
    int left = 0;
    while (CURLMsg* message = api->curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Handle and result are copied out first, because the message does not survive removing
        // the handle.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        // Detached in every case: ending the transfer requires it, and so does adding the handle
        // again for another hop.
        api->curl_multi_remove_handle(multi, easy);
        auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t->easy == easy; });
        if (it == active.end()) {
            continue;
        }
        (*it)->result = result;
        // A transfer that took another hop stays in active and makes progress at a later poll.
        if (result == CURLE_OK && (*it)->sameOrigin && followWithinOrigin(**it)) {
            continue;
        }
        ended.push_back(std::move(*it));
        active.erase(it);
    }
}

// True when the transfer went on to the next hop; otherwise it has ended, with
// redirectRefusal set when the hop may not be taken.
bool CurlHttp::Impl::followWithinOrigin(Transfer& t) {
    long status = 0;
    char* location = nullptr;
    api->curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // Curl gives the redirect target as an absolute URL. A 3xx answer without one, such as 304, is
    // an ordinary final answer.
    if (status < 300 || status > 399 ||
        api->curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) {
        return false;
    }
    // sameOrigin holds a value here, so an address whose origin cannot be read compares as
    // different and is refused too.
    if (originOf(location) != t.sameOrigin) {
        t.redirectRefusal = "redirect to another origin refused";
        return false;
    }
    // With a limit of 2, the counter passes the test at 2 and at 1, and the third redirect finds 0
    // and is refused.
    if (t.redirectsLeft-- <= 0) {
        t.redirectRefusal = "too many redirects";
        return false;
    }
    const std::string next = location;  // curl owns location until the URL changes
    // Drops the redirect's own headers and body. The byte count restarts as well, so the size cap
    // applies to each hop separately.
    t.response = HttpResponse{};
    t.received = 0;
    t.isTooLarge = false;
    // Flushed before truncating, or buffered bytes of the redirect's body would be written after
    // the cut. Truncating does not move the write position, hence the rewind below.
    if (t.file && (std::fflush(t.file) != 0 || ::ftruncate(fileno(t.file), 0) != 0)) {
        t.hasWriteFailed = true;
        return false;
    }
    if (t.file) {
        std::rewind(t.file);
    }
    // The other options remain on the handle, so the next hop repeats the same method, headers and
    // body with the full timeout.
    api->curl_easy_setopt(t.easy, CURLOPT_URL, next.c_str());
    if (api->curl_multi_add_handle(multi, t.easy) != CURLM_OK) {
        t.redirectRefusal = "cannot follow the redirect";
        return false;
    }
    return true;
}

// Turns an ended transfer into the caller's response and, for a successful download, moves the
// file into place. It empties the transfer as it goes, so it runs once for each.
HttpResponse CurlHttp::Impl::finish(Transfer& t) {
    HttpResponse r;
    auto fail = [&](std::string message) {
        // Starts from a blank response, so a failure carries no status, headers or body from an
        // answer that was cut short.
        r = HttpResponse{};
        r.isError = true;
        r.errorMessage = std::move(message);
    };
    long status = 0;
    // A request refused early may have no easy handle to ask.
    if (t.easy) {
        api->curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    }
    // The order matters. A refused transfer still has result CURLE_OK, and an abort from onBody
    // reaches curl as a plain write error, so the reasons recorded here are tested before curl's
    // own codes.
    if (!t.refusal.empty()) {
        fail(t.refusal);
    } else if (!t.redirectRefusal.empty()) {
        fail(t.redirectRefusal);
    } else if (t.isTooLarge || t.result == CURLE_FILESIZE_EXCEEDED) {
        fail("answer larger than " + std::to_string(t.maxBytes) + " bytes");
    } else if (t.result == CURLE_OPERATION_TIMEDOUT) {
        fail("timed out after " + formatMs(t.timeoutMs) + " ms");
    } else if (t.hasWriteFailed) {
        fail("cannot write " + t.temp.string());
    } else if (t.result != CURLE_OK) {
        fail(t.errorText[0] ? t.errorText : api->curl_easy_strerror(t.result));
    } else if (status < 200) {
        fail("no status in the answer");
    } else {
        r.status = static_cast<int>(status);
        r.headers = std::move(t.response.headers);
        r.body = std::move(t.response.body);
        // An HTTP error keeps its status, headers and body beside the error message, unlike the
        // failures above. For a download the body is in the temporary file and is deleted, leaving
        // the target as it was.
        if (status >= 400) {
            r.isError = true;
            r.errorMessage = "HTTP status " + std::to_string(status);
        }
    }
    if (!t.isDownload) {
        return r;
    }
    r.body.clear();
    if (r.isError) {
        return r;  // the temporary file goes with the transfer
    }
    // Flush, sync and close all run even if one fails, and the rename happens only after all three
    // succeed, so the target is not replaced by incomplete data.
    bool ok = std::fflush(t.file) == 0;
    ok = ::fsync(fileno(t.file)) == 0 && ok;
    ok = std::fclose(t.file) == 0 && ok;
    // Already closed, whether or not that succeeded; the destructor must not close it a second
    // time.
    t.file = nullptr;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(t.temp, t.target, ec);
    }
    if (!ok || ec) {
        fail("cannot write " + t.target.string());
        return r;
    }
    // The file now lives under its target name, so nothing is left for the destructor to remove.
    t.temp.clear();
    r.file = t.target;
    return r;
}

bool CurlHttp::Impl::deliver() {
    // Only what has ended so far: answers to requests started by these callbacks come later.
    std::vector<std::uint64_t> ids;
    // Ids are noted, not iterators, because a callback can add to ended or cancel from it and so
    // invalidate any iterator.
    for (const auto& t : ended) {
        ids.push_back(t->id);
    }
    bool isAnyDelivered = false;
    for (const std::uint64_t id : ids) {
        // A callback may have cancelled one of the others.
        auto it = std::find_if(ended.begin(), ended.end(), [&](const auto& t) { return t->id == id; });
        if (it == ended.end()) {
            continue;
        }
        isAnyDelivered = true;
        // Taken out of the list before the callback runs, so a callback that cancels its own id
        // finds nothing to destroy.
        std::unique_ptr<Transfer> t = std::move(*it);
        ended.erase(it);
        const HttpResponse response = finish(*t);
        HttpCallback callback = std::move(t->callback);
        // Frees the handle and any leftover temporary file before the callback runs; the response
        // and the callback no longer depend on the transfer.
        t.reset();
        if (callback) {
            callback(response);
        }
    }
    return isAnyDelivered;
}

CurlHttp::CurlHttp(CurlHttpOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

CurlHttp::~CurlHttp() = default;

HttpRequestId CurlHttp::request(const HttpRequest& request, HttpCallback callback) {
    return impl_->start(request, false, {}, std::move(callback));
}

HttpRequestId CurlHttp::download(const HttpRequest& request, const std::filesystem::path& target,
                                 HttpCallback callback) {
    return impl_->start(request, true, target, std::move(callback));
}

// Works on running and on ended but undelivered requests, including from inside a callback. An
// unknown or already delivered id does nothing. Destroying the transfer also deletes an unfinished
// download's temporary file.
void CurlHttp::cancel(HttpRequestId id) {
    auto& active = impl_->active;
    auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t->id == id.id; });
    if (it != active.end()) {
        impl_->api->curl_multi_remove_handle(impl_->multi, (*it)->easy);
        active.erase(it);
        return;
    }
    auto& ended = impl_->ended;
    ended.erase(std::remove_if(ended.begin(), ended.end(), [&](const auto& t) { return t->id == id.id; }),
                ended.end());
}

// True when at least one request was delivered in this call, even if its callback was empty.
bool CurlHttp::poll() {
    if (impl_->isPolling) {
        return false;  // poll() from inside a callback: the outer one carries on
    }
    impl_->isPolling = true;
    // Clears the flag on every way out; if a callback threw and the flag stayed set, all later
    // polls would return at once.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{impl_->isPolling};
    // Without a multi handle libcurl could not be loaded or no request was made yet; refused
    // requests are still delivered below.
    if (impl_->multi != nullptr) {
        int running = 0;
        impl_->api->curl_multi_perform(impl_->multi, &running);
        impl_->collectEnded();
    }
    return impl_->deliver();
}

// Sleeps until curl has something to do or maxMs has passed, and delivers nothing itself, so
// poll() has to follow. It returns at once when no transfer is running or when an answer is
// already waiting.
void CurlHttp::waitForActivity(int maxMs) {
    if (impl_->active.empty() || !impl_->ended.empty()) {
        return;
    }
    impl_->api->curl_multi_poll(impl_->multi, nullptr, 0, maxMs, nullptr);
}

std::size_t CurlHttp::pendingCount() const {
    // Ended requests count until they are delivered. Inside a callback, the request being answered
    // is no longer included.
    return impl_->active.size() + impl_->ended.size();
}

}  // namespace veltis::engine

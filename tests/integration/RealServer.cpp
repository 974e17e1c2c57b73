/*
 * Connects the integration tests to a back-end started before them: its settings are loaded on
 * first use into one shared Server, and requests go out through libcurl, blocking until they are
 * answered or time out. The header builders take their keys from that Server, and the caller hands
 * their result to send in a Call. Look at skipReason first, because base() and the header builders
 * read env with at(), which throws when a key is absent.
 */
#include "RealServer.h"

#include <curl/curl.h>

#include <cstdlib>
#include <fstream>

#include "CloudClient.h"

namespace veltis::integration {

const Server& Server::get() {
    // A function-local static is filled once, on the first call, so a later change to the
    // environment or to server.env goes unseen for the rest of the run.
    static const Server server = [] {
        Server s;
        const char* data = std::getenv("VELTIS_SERVER_DATA");
        const char* script = std::getenv("VELTIS_SERVER_SCRIPT");
        if (!data || !script) {
            s.skipReason = "VELTIS_SERVER_DATA and VELTIS_SERVER_SCRIPT are not set (run through CTest)";
            return s;
        }
        s.data = data;
        s.script = script;
        std::ifstream in(s.data + "/server.env");
        std::string line;
        while (std::getline(in, line)) {
            // Splits at the first '=' only, so KEY=a=b keeps the value a=b; a line without '=' is
            // passed over.
            if (const auto eq = line.find('='); eq != std::string::npos) {
                s.env[line.substr(0, eq)] = line.substr(eq + 1);
            }
        }
        // The port stands for a started server, since base() cannot build an address without it.
        if (s.env.count("PARSE_PORT") == 0) {
            const std::string why = readFile(s.data + "/skipped");
            s.skipReason =
                why.empty() ? "the server did not start (see the integration_server_start test)" : why;
            return s;
        }
        return s;
    }();
    return server;
}

std::string Server::instanceBase(std::size_t index) const {
    // Read each time: a restart picks the instances' ports anew.
    const auto layout = nlohmann::json::parse(readFile(data + "/layout.json"), nullptr, false);
    return "http://127.0.0.1:" + std::to_string(layout.at("instancePorts").at(index).get<int>()) + "/parse/";
}

std::size_t Server::instanceCount() const {
    const auto layout = nlohmann::json::parse(readFile(data + "/layout.json"), nullptr, false);
    // A layout that does not parse counts as no instances, while instanceBase throws on it.
    return layout.is_object() ? layout["instancePorts"].size() : 0;
}

namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    // libcurl may deliver a reply in several pieces, so each is appended; returning less than was
    // received would abort the transfer.
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

Reply send(const Call& call) {
    CURL* curl = curl_easy_init();
    std::string text;
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : call.headers) {
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    if (!call.body.empty()) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        // libcurl keeps only the pointer, so call.body has to live until the transfer ends. This
        // option also selects POST, whose name CURLOPT_CUSTOMREQUEST then replaces with the call's
        // own method.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // The host! prefix makes libcurl take the text as an address to bind to, not as an interface
    // name.
    curl_easy_setopt(curl, CURLOPT_INTERFACE, ("host!" + call.from).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Reply reply;
    // After a failed transfer the status stays 0 and the body null; an answer that is not JSON
    // keeps its status but gets a discarded body.
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        reply.body = nlohmann::json::parse(text, nullptr, false);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

std::map<std::string, std::string> restHeaders(const std::string& sessionToken) {
    const Server& s = Server::get();
    std::map<std::string, std::string> headers{{"X-Parse-Application-Id", s.env.at("APP_ID")},
                                               {"X-Parse-REST-API-Key", s.env.at("REST_KEY")}};
    if (!sessionToken.empty()) {
        headers["X-Parse-Session-Token"] = sessionToken;
    }
    return headers;
}

std::map<std::string, std::string> masterHeaders() {
    const Server& s = Server::get();
    return {{"X-Parse-Application-Id", s.env.at("APP_ID")}, {"X-Parse-Master-Key", s.env.at("MASTER_KEY")}};
}

}  // namespace veltis::integration

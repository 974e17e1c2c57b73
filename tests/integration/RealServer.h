#pragma once
// The real back-end of server/ that the suite's fixture started (VELTIS_SERVER_DATA names its data
// folder), and plain requests to it from a chosen loopback address: the game's own client always
// speaks from 127.0.0.1, which Parse treats as the operator's machine.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace veltis::integration {

struct Server {
    std::string data;
    std::string script;
    std::map<std::string, std::string> env;  // server.env
    std::string skipReason;

    static const Server& get();
    // The public address (the balancer's when there are several instances), ending in "/parse/".
    std::string base() const { return "http://127.0.0.1:" + env.at("PARSE_PORT") + "/parse/"; }
    // One instance's own address.
    std::string instanceBase(std::size_t index) const;
    std::size_t instanceCount() const;
};

struct Reply {
    long status = 0;  // 0: no answer
    nlohmann::json body;
};

struct Call {
    std::string method = "GET";
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
    std::string from = "127.0.0.1";  // the source address
};

Reply send(const Call& call);

// Headers of a client that holds only the application id and REST key, or of the operator.
std::map<std::string, std::string> restHeaders(const std::string& sessionToken = "");
std::map<std::string, std::string> masterHeaders();

}  // namespace veltis::integration

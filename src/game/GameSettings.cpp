/*
 * Turns the shipped settings table, with an optional override laid over it, into a GameSettings.
 * The shipped table must pass every rule or the game stops; a bad override member is only logged
 * and the shipped value stays. Reader holds the rules, and the same reading serves both to check a
 * table and to fill the result, so the two cannot drift apart. Last come the back-end's address
 * and keys, where a refusal turns off the cloud sync and leaves the other settings as they are.
 */
#include "game/GameSettings.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "core/FatalError.h"
#include "engine/services/UrlOrigin.h"

namespace veltis::game {
namespace {

using nlohmann::json;

// The first fault of a settings table, phrased to follow the file's name (": member ... is
// missing"); empty when the table holds every setting in its form.
class Reader {
  public:
    // Keeps a reference, not a copy: the table must outlive the reader.
    explicit Reader(const json& table) : table_(table) {}

    const std::string& fault() const { return fault_; }

    // A missing or wrongly typed member gives an empty text and records a fault, so a caller must
    // look at fault() to tell that from a member that is really empty.
    std::string text(const std::string& path) {
        const json* value = member(path);
        if (value && !value->is_string()) {
            fail(": member \"" + path + "\" is not a text");
        }
        return value && value->is_string() ? value->get<std::string>() : std::string();
    }

    // The list must hold exactly count texts. On a fault the ids read so far may still be
    // returned, so the result counts only while fault() is empty.
    std::vector<std::string> identifiers(const std::string& path, std::size_t count) {
        std::vector<std::string> ids;
        const json* list = member(path);
        if (!list) {
            return ids;
        }
        if (!list->is_array()) {
            fail(": member \"" + path + "\" is not a list");
            return ids;
        }
        for (const auto& id : *list) {
            if (!id.is_string()) {
                fail(": member \"" + path + "\" holds a value that is not a text");
                return ids;
            }
            ids.push_back(id.get<std::string>());
        }
        if (ids.size() != count) {
            fail(": member \"" + path + "\" lists " + std::to_string(ids.size()) +
                 " identifiers; the achievement table needs " + std::to_string(count));
        }
        return ids;
    }

  private:
    // Walks the dotted path one object at a time. The pointer returned points into the table and
    // is null once a step is missing or is not an object.
    const json* member(const std::string& path) {
        const json* at = &table_;
        std::string::size_type start = 0;
        while (true) {
            const auto dot = path.find('.', start);
            // For "parse.baseUrl" the first dot is at 5, giving "parse", and start becomes 6; the
            // next search finds no dot, and the very large count makes substr take the rest,
            // "baseUrl".
            const std::string key = path.substr(start, dot - start);
            if (!at->is_object() || !at->contains(key)) {
                fail(": member \"" + path + "\" is missing");
                return nullptr;
            }
            at = &(*at)[key];
            if (dot == std::string::npos)
                return at;
            start = dot + 1;
        }
    }

    void fail(const std::string& fault) {
        // The first fault wins, so the order of the calls in read decides which one is reported.
        // Each text must begin with ": ", since mergeOverride cuts those two characters off.
        if (fault_.empty()) {
            fault_ = fault;
        }
    }

    const json& table_;
    std::string fault_;
};

GameSettings read(Reader& reader) {
    GameSettings settings;
    settings.leaderboardId = reader.text("gameService.leaderboardId");
    settings.connectivityProbeUrl = reader.text("connectivityProbeUrl");
    settings.analyticsKey = reader.text("analyticsKey");
    settings.parseBaseUrl = reader.text("parse.baseUrl");
    settings.parseApplicationId = reader.text("parse.applicationId");
    settings.parseRestKey = reader.text("parse.restKey");
    settings.storeLinkVeltis = reader.text("storeLinks.veltis");
    settings.storeLinkQuillet = reader.text("storeLinks.quillet");
    settings.achievementIds = reader.identifiers("gameService.achievementIds", ACHIEVEMENT_ID_COUNT);
    return settings;
}

// Reads the whole table just for its fault; the settings built on the way are dropped.
std::string faultOf(const json& table) {
    Reader reader(table);
    read(reader);
    return reader.fault();
}

// A member name as the player typed it can hold anything: shown escaped, and cut.
std::string printable(const std::string& name) {
    constexpr std::size_t MAX_SHOWN = 64;
    std::string out;
    for (const char ch : name) {
        // Tested before each character, so a name of exactly 64 is shown whole, and an escape
        // begun at 63 may bring the text to 67 before the dots.
        if (out.size() >= MAX_SHOWN) {
            return out + "...";
        }
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '"') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

bool hasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7f;
    });
}

// The override holds the keys, and a decoder message quotes the text it stopped at: only the
// position of the fault is kept.
std::string withoutText(const std::string& fault) {
    if (fault.rfind("it is not valid JSON", 0) != 0) {
        return fault;
    }
    const auto at = fault.find(" at line ");
    if (at == std::string::npos) {
        return "it is not valid JSON";
    }
    const auto end = fault.find(':', at);
    return "it is not valid JSON" + fault.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string overrideNamed() {
    return std::string("Settings override \"") + SETTINGS_OVERRIDE + "\": ";
}

// Objects merge member by member; anything else replaces the shipped value only when the
// result still passes the shipped file's rules, so a typo in the override cannot break the game.
void mergeOverride(json& merged, json& at, const json& override, const std::string& path,
                   const DiagnosticLog& log) {
    // Here merged is the root of the table and at the object being merged inside it. Both are
    // needed, because the rules name their members by path from the root.
    for (const auto& [key, value] : override.items()) {
        const std::string where = printable(path.empty() ? key : path + "." + key);
        auto it = at.find(key);
        if (it == at.end()) {
            log(overrideNamed() + "unknown member \"" + where + "\" is ignored");
        } else if (it->is_object() && value.is_object()) {
            mergeOverride(merged, *it, value, where, log);
        } else if (it->type() != value.type()) {
            // An object set against a plain value ends here too, whichever side holds it.
            log(overrideNamed() + "member \"" + where + "\" has the wrong type and is ignored");
        } else {
            // The new value is tried in place and the old one put back on a fault. A list of
            // identifiers of the wrong length, for example, has the right type but fails the
            // count.
            json shipped = std::move(*it);
            *it = value;
            if (const std::string fault = faultOf(merged); !fault.empty()) {
                log(overrideNamed() + "member \"" + where +
                    "\" breaks the shipped file's rules and is ignored (" + fault.substr(2) + ")");
                *it = std::move(shipped);
            }
        }
    }
}

}  // namespace

// The steps depend on their order: the shipped table is proved whole before the override is merged
// into it, so a later fault can be blamed on the override alone.
GameSettings loadGameSettings(const engine::JsonStore& store, const DiagnosticLog& log) {
    auto shipped = store.loadTable(SETTINGS_RESOURCE, engine::BaseDir::Resource);
    if (!shipped || !shipped->is_object()) {
        // The code below reads through shipped, so it relies on stopGame not returning.
        stopGame(std::string("Settings file \"") + SETTINGS_RESOURCE +
                 "\" is missing or is not a JSON object");
    }
    if (const std::string fault = faultOf(*shipped); !fault.empty()) {
        stopGame(std::string("Settings file \"") + SETTINGS_RESOURCE + "\"" + fault);
    }
    // Which file each back-end member came from, for the messages about it.
    std::map<std::string, std::string> sourceOf = {{"parse.baseUrl", SETTINGS_RESOURCE},
                                                   {"parse.applicationId", SETTINGS_RESOURCE},
                                                   {"parse.restKey", SETTINGS_RESOURCE}};
    const auto override = store.load(SETTINGS_OVERRIDE);
    if (override.status == engine::JsonStore::Status::Unreadable) {
        log(overrideNamed() + "ignored because " + withoutText(override.fault));
    } else if (override.status == engine::JsonStore::Status::Read) {
        if (override.table.is_object()) {
            // A copy made before the merge, which changes the table in place. Sources are then
            // told apart by value: an override that repeats the shipped text leaves the shipped
            // file as the source.
            const json shippedParse = (*shipped)["parse"];
            mergeOverride(*shipped, *shipped, override.table, "", log);
            for (auto& [member, source] : sourceOf) {
                // Drops the six characters of "parse.", so "parse.restKey" becomes "restKey".
                const std::string key = member.substr(std::string("parse.").size());
                if ((*shipped)["parse"].value(key, std::string()) != shippedParse.value(key, std::string())) {
                    source = SETTINGS_OVERRIDE;
                }
            }
        } else {
            log(overrideNamed() + "not a JSON object, ignored");
        }
    }
    // No fault is looked for after this read, since the merge kept only values that passed the
    // rules.
    Reader reader(*shipped);
    GameSettings settings = read(reader);
    // Refused here, naming the file and the member, rather than failing later without a word.
    const auto refuse = [&](const char* member, const std::string& why) {
        log("settings: member \"" + std::string(member) + "\" of \"" + sourceOf[member] +
            "\" is refused: " + why + ". The cloud sync is off.");
        // Clearing the address is enough: an empty one means no back-end, and the keys stay as
        // read.
        settings.parseBaseUrl.clear();
    };
    const auto origin = engine::originOf(settings.parseBaseUrl);
    if (settings.parseBaseUrl.empty()) {
        // no back-end
    } else if (!origin || hasControlCharacter(settings.parseBaseUrl)) {
        // The reason is put together before refuse runs, so it can still quote the address that
        // refuse clears.
        refuse("parse.baseUrl", "\"" + printable(settings.parseBaseUrl) +
                                    "\" is not an http or https address with a host (https://host/path/)");
    } else if (origin->scheme == "http" && !origin->isLoopback()) {
        // The keys go with every read: in clear only to this machine.
        refuse("parse.baseUrl",
               "\"" + printable(settings.parseBaseUrl) +
                   "\" is plain http to another machine and would carry the back-end's keys in "
                   "clear; use https (plain http only for 127.0.0.1 or localhost)");
    } else if (hasControlCharacter(settings.parseApplicationId)) {
        // A key is a secret: never shown. It would go out in a request header.
        refuse("parse.applicationId", "it holds a control character, which no request header may carry");
    } else if (hasControlCharacter(settings.parseRestKey)) {
        refuse("parse.restKey", "it holds a control character, which no request header may carry");
    }
    return settings;
}

}  // namespace veltis::game

// The back-end's answers: the two classes' rows and the banner pictures they name. Whatever
// comes back, the copies are written to the documents, and every download lands in the caches
// folder under a plain name.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Scratch.h"
#include "engine/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/services/ParseManager.h"

using namespace veltis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch;
    // Fresh for every input: the harness keeps a record of every request.
    engine::HeadlessBackend backend(engine::DeviceInfo{});
    engine::Engine engine(backend, engine::EngineConfig{engine::Directories{
                                       scratch.root(), scratch.documents(), scratch.caches()}});
    FuzzedDataProvider input(data, size);
    const bool isEnglish = input.ConsumeBool();
    const int status = input.ConsumeBool() ? 200 : input.ConsumeIntegralInRange(0, 599);
    const std::string moreGames = input.ConsumeRandomLengthString(4096);
    const std::string appConfiguration = input.ConsumeRandomLengthString(4096);
    const std::string picture = input.ConsumeRemainingBytesAsString();
    auto& http = backend.http();
    http.setResponder([&](const engine::HttpRequest& request) -> std::optional<engine::HttpResponse> {
        engine::HttpResponse response;
        response.status = status;
        if (request.url.find("/classes/") == std::string::npos) {
            response.body = picture;
        } else {
            response.body = request.url.find("MoreGames") != std::string::npos ? moreGames : appConfiguration;
        }
        return response;
    });
    {
        game::ParseManager parse(
            http, engine.files(), game::ParseSettings{"https://127.0.0.1:9/parse/", "app", "key"},
            [isEnglish] { return isEnglish; }, [] { return std::int64_t{1'800'000'000}; });
        parse.syncDatafromParseServer();
        for (int i = 0; i < 4 && http.deliver(); ++i) {
        }
        parse.getAllBannerDataFromFile();
    }
    const auto caches = std::filesystem::weakly_canonical(scratch.caches());
    for (const auto& record : http.requests()) {
        if (record.isDownload && std::filesystem::weakly_canonical(record.target).parent_path() != caches) {
            std::fprintf(stderr, "a download outside the caches: %s\n", record.target.c_str());
            std::abort();
        }
    }
    scratch.reset();
    return 0;
}

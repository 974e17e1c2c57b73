/*
 * Checks JSON decoding with a table of texts, each paired with success or with the start of the
 * expected fault, and file reading with a temporary folder. Decoded values are compared with what
 * nlohmann::json makes of the same text.
 */
#include "json/JsonText.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace veltis::json {
namespace {

std::string nested(int depth, const std::string& inner = "1") {
    // nested(2) gives [[1]]: depth is the number of arrays open at once.
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

struct DecodeCase {
    const char* name;
    std::string text;
    const char* faultStart;  // nullptr when the text decodes
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheValueOrTheFault) {
    const auto& c = GetParam();
    const Decoded d = decode(c.text);
    if (c.faultStart == nullptr) {
        ASSERT_TRUE(d.value) << d.fault;
        EXPECT_EQ(*d.value, nlohmann::json::parse(c.text));
        EXPECT_TRUE(d.fault.empty());
    } else {
        EXPECT_FALSE(d.value);
        // rfind from position 0 can match only at the start, so a case need not spell out the
        // parser's whole message.
        EXPECT_EQ(d.fault.rfind(c.faultStart, 0), 0u) << d.fault;
    }
}

// The 300000 open braces are malformed too, yet the depth fault is expected, so nesting must be
// judged before the missing ends are reported. NulBytes passes its length, 6, because a string
// built from the bare literal would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeTest,
    ::testing::Values(
        DecodeCase{"Object", R"({"a":[1,2,{"b":null}]})", nullptr},
        DecodeCase{"AtTheDepthLimit", nested(MAX_DEPTH), nullptr},
        DecodeCase{"BracketsInsideTextsDoNotCount", "[\"" + std::string(200, '[') + "\\\"[\"]", nullptr},
        DecodeCase{"NumberBeyondADouble", "[1e400]", "is not valid JSON: number overflow parsing '1e400'"},
        DecodeCase{"NegativeNumberBeyondADouble", R"({"x":-1e400})", "is not valid JSON: number overflow"},
        DecodeCase{"Truncated", R"({"a":)", "is not valid JSON: parse error"},
        DecodeCase{"Empty", "", "is not valid JSON: parse error"},
        DecodeCase{"NulBytes", std::string("[1,\0\0]", 6), "is not valid JSON: parse error"},
        DecodeCase{"BadUtf8", "[\"\xff\"]", "is not valid JSON: parse error"},
        DecodeCase{"OneBeyondTheDepthLimit", nested(MAX_DEPTH + 1), "nests deeper than 64 levels"},
        DecodeCase{"DeepObjectsUnclosed", std::string(300000, '{'), "nests deeper than 64 levels"},
        DecodeCase{"LargerThanTheLimit", "[" + std::string(MAX_TEXT_BYTES, ' ') + "]",
                   "is larger than 8 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFileTest, TellsMissingFromUnreadable) {
    const auto dir = std::filesystem::temp_directory_path() / ("json_read_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A missing file gives neither text nor fault, which sets it apart from the directory below.
    EXPECT_FALSE(readFile(dir / "none").text);
    EXPECT_TRUE(readFile(dir / "none").fault.empty());
    EXPECT_EQ(readFile(dir).fault, "is a directory, not a file");
    // The temporary stream is closed at the end of this statement, so the reads below find all
    // 1025 bytes, one more than the 1024 limit.
    std::ofstream(dir / "big") << std::string(1025, 'x');
    EXPECT_EQ(readFile(dir / "big", 2 * 1024 * 1024).text, std::string(1025, 'x'));
    EXPECT_EQ(readFile(dir / "big", 1024).fault, "is larger than 1024 bytes");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veltis::json

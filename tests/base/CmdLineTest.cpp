#include "base/CmdLine.h"

#include "StringTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Str = DynamicString<char>;

std::string Encoded(const std::string& text) {
    Str s(text.c_str());
    s.EncodeCmdLine();
    return s.Str();
}

std::vector<std::string> Split(const Str& line) {
    Container<Str> args;
    line.SeparateArguments(args);
    return Texts(args);
}

std::vector<std::string> Split(const char* line) {
    return Split(Str(line));
}

// Every character that an encoded token promises not to contain: white space, quotes, the
// shell's common punctuation.
const char c_promised[] = "\t\n !\"#$&'()*;<=>?[\\`{|}~";

} // namespace

TEST(CmdLine, EncodeEscapesTheSetAndDoublesUnderscores) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {"C:\\A b_c", "C:_5cA_20b__c"},
        {"line", "_6ci_6ee"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"%+,-./:@]^", "%+,-./:@]^"},
        {"a|b", "a_7cb"},
        {"`x`", "_60x_60"},
        {"{}~", "_7b_7d_7e"},
        {"pqrz\x7F", "pqrz\x7F"},
        {"\x01\x1F", "\x01\x1F"},
        {"__", "____"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encoded(c.text), c.encoded) << c.text;

    Str none;
    none.EncodeCmdLine();
    EXPECT_EQ(none.Length(), 1);
    EXPECT_STREQ(none.Str(), "");
}

TEST(CmdLine, DecodeRestoresEscapes) {
    struct Case {
        const char* encoded;
        const char* text;
    };
    const Case cases[] = {
        {"C:_5cA_20b__c", "C:\\A b_c"},
        {"_4A", "J"},
        {"_4a", "J"},
        {"__", "_"},
        {"____", "__"},
        {"_6ci_6ee", "line"},
        {"plain", "plain"},
        {"", ""},
        {"a_00b", "a"}, // an escaped NUL ends the text
    };
    for (const Case& c : cases) {
        Str s(c.encoded);
        EXPECT_TRUE(s.DecodeCmdLine()) << c.encoded;
        EXPECT_STREQ(s.Str(), c.text) << c.encoded;
        EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(c.text)) + 1) << c.encoded;
    }
}

TEST(CmdLine, MalformedEscapeLeavesTheStringUnchanged) {
    for (const char* bad : {"_4", "_", "x_", "_4!", "_!4", "ab__c_", "_ 1"}) {
        Str s(bad);
        EXPECT_FALSE(s.DecodeCmdLine()) << bad;
        EXPECT_STREQ(s.Str(), bad);
        EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(bad)) + 1);
    }
}

TEST(CmdLine, EveryByteRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    Str s(all.c_str());
    s.EncodeCmdLine();
    for (int i = 0; i + 1 < s.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 127) {
            EXPECT_FALSE(CmdLineEscapeSet[c]) << "escaped byte left in the token: " << i;
        }
    }
    EXPECT_TRUE(s.DecodeCmdLine());
    EXPECT_EQ(std::string(s.Str()), all);
}

TEST(CmdLine, EveryPromisedCharacterRoundTripsAsOneToken) {
    std::string line;
    std::vector<std::string> values;
    for (const char* p = c_promised; *p; ++p) {
        const std::string value = std::string("a") + *p + "b_" + *p;
        const std::string token = Encoded(value);
        for (const char* q = c_promised; *q; ++q)
            EXPECT_EQ(token.find(*q), std::string::npos)
                << "'" << *q << "' in the token of '" << value << "'";
        // Alone on a line, and among others: always one argument, restored exactly.
        const std::vector<std::string> alone = Split(token.c_str());
        ASSERT_EQ(alone.size(), 1u) << value;
        EXPECT_EQ(alone[0], token);
        Str back(alone[0].c_str());
        EXPECT_TRUE(back.DecodeCmdLine());
        EXPECT_EQ(std::string(back.Str()), value);
        line += token + " ";
        values.push_back(value);
    }
    const std::vector<std::string> args = Split(line.c_str());
    ASSERT_EQ(args.size(), values.size());
    for (size_t i = 0; i < args.size(); ++i) {
        Str back(args[i].c_str());
        EXPECT_TRUE(back.DecodeCmdLine());
        EXPECT_EQ(std::string(back.Str()), values[i]);
    }
}

TEST(CmdLine, SeparateArguments) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"-a  \"b c\" d", {"-a", "b c", "d"}},
        {"\"\"", {""}},
        {"\"abc", {"\"abc"}},
        {"\"a\"b", {"a", "b"}},
        {"a\tb", {"a\tb"}},
        {"x\"y\"z w", {"x\"y\"z", "w"}},
        {"   ", {}},
        {"", {}},
        {"one", {"one"}},
        {" lead trail ", {"lead", "trail"}},
        {"\"a b\"\"c\"", {"a b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.args) << c.line;
}

TEST(CmdLine, SeparateArgumentsEdges) {
    Container<Str> args;
    Str().SeparateArguments(args);
    EXPECT_EQ(args.Length(), 0);
    EXPECT_EQ(args.Capacity(), 0) << "a length-0 string leaves the container untouched";

    const Str line("a bb ccc");
    line.SeparateArguments(args);
    EXPECT_EQ(args.Length(), 3);
    EXPECT_EQ(args.Capacity(), line.Length()) << "room made once, for every character";

    // Text without a terminating NUL: an unfinished last argument is dropped.
    Str raw("ab cd");
    raw.m_chars.m_length = 5; // drop the NUL from the length
    EXPECT_EQ(Split(raw), (std::vector<std::string>{"ab"}));
    Str quoted("\"ab");
    quoted.m_chars.m_length = 3;
    EXPECT_TRUE(Split(quoted).empty());
}

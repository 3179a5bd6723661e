#include "files/Encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace nivlaro;

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

TEST(Encoding, Windows1252MapsEveryByteAndBack) {
    const std::string decoded = decodeWindows1252(allBytes());
    ASSERT_TRUE(isValidUtf8(decoded));
    // Spot checks across the special range, the undefined bytes and Latin-1.
    const struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x41, "A"},      {0x80, "\u20AC"}, {0x81, "\u0081"}, {0x8A, "\u0160"}, {0x8D, "\u008D"},
        {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x96, "\u2013"}, {0x9D, "\u009D"}, {0x9F, "\u0178"},
        {0xA0, "\u00A0"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeWindows1252(std::string(1, static_cast<char>(c.byte))), c.utf8)
            << int{c.byte};
    const auto encoded = encodeWindows1252(decoded);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, allBytes());
    EXPECT_EQ(encodeFileText(decoded), allBytes());
    EXPECT_EQ(decodeFileText(allBytes()), decoded);
}

TEST(Encoding, ValidUtf8IsStrict) {
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},         // é
        {"\xE2\x82\xAC", true},     // €
        {"\xF0\x9F\x92\xA7", true}, // a four-byte character
        {"\xEF\xBB\xBF"
         "x",
         true},                                  // a byte-order mark is a character like any other
        {"\xE9", false},                         // é in Windows-1252
        {"\xC3", false},                         // cut short at the end
        {"\xE2\x82", false},                     // cut short at the end
        {"\xC0\x80", false},                     // overlong
        {"\xE0\x80\x80", false},                 // overlong
        {"\xF0\x80\x80\x80", false},             // overlong
        {"\xED\xA0\x80", false},                 // surrogate
        {"\xF4\x90\x80\x80", false},             // above U+10FFFF
        {"\xF5\x80\x80\x80", false},             // no such lead byte
        {"\x80", false},                         // lone continuation
        {"abcdefgh\xC3\xA9ijklmnop\xFF", false}, // after a run of ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Encoding, CheckerOfPiecesAgreesWithTheWholeCheck) {
    std::mt19937 random(7);
    const std::string parts[] = {"a",    "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x92\xA7",
                                 "\xC3", "\x80",     "\xED\xA0\x80", "\xE0\x80\x80",
                                 "\r\n"};
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int n = static_cast<int>(random() % 12); n > 0; --n)
            bytes += parts[random() % std::size(parts)];
        Utf8Checker checker;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t size = std::min<std::size_t>(random() % 4, bytes.size() - at);
            checker.feed(std::string_view(bytes).substr(at, size));
            at += size;
        }
        ASSERT_EQ(checker.valid(), isValidUtf8(bytes)) << bytes;
    }
}

TEST(Encoding, ReadsUtf8WhenValidElseWindows1252) {
    EXPECT_EQ(decodeFileText("Z\xC3\xBCrich"), "Z\u00FCrich");
    EXPECT_EQ(decodeFileText("Z\xFCrich"), "Z\u00FCrich");
    // One invalid byte anywhere makes the whole text Windows-1252.
    EXPECT_EQ(decodeFileText("\xC3\xA9 \xE9"), "\u00C3\u00A9 \u00E9");
}

TEST(Encoding, WritesWindows1252WhenEveryCharacterFits) {
    EXPECT_EQ(encodeFileText("plain"), "plain");
    EXPECT_EQ(encodeFileText("Z\u00FCrich \u20AC5"), "Z\xFCrich \x80"
                                                     "5");
    // A character outside Windows-1252 keeps the whole text UTF-8, without a byte-order mark.
    EXPECT_EQ(encodeFileText("Z\u00FCrich \u0141\u00F3d\u017A"), "Z\u00FCrich \u0141\u00F3d\u017A");
    EXPECT_EQ(encodeFileText("\U0001F4A7"), "\U0001F4A7");
    EXPECT_FALSE(encodeWindows1252("\u0080").has_value()); // not the euro sign's byte
}

TEST(Encoding, WindowsBytesThatReadAsUtf8AreWrittenAsUtf8) {
    // "Ã©" in Windows-1252 is C3 A9, which reads back as "é": keep UTF-8 so nothing changes.
    const std::string text = "Caf\u00C3\u00A9";
    const std::string bytes = encodeFileText(text);
    EXPECT_EQ(bytes, text);
    EXPECT_EQ(decodeFileText(bytes), text);
}

} // namespace

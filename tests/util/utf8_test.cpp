// Latin-1 to UTF-8: every byte becomes the character of its number, so the
// text decodes back byte for byte; ASCII passes unchanged. UTF-8 decoding
// takes every code point back and refuses what is no UTF-8.

#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(util_utf8, every_latin1_byte_is_its_own_character) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = walkforge::latin1_to_utf8(all);
    ASSERT_EQ(utf8.size(), 128u + 2 * 128u);
    std::string back;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            back += static_cast<char>(lead);
            continue;
        }
        ASSERT_TRUE(lead == 0xC2 || lead == 0xC3) << i;
        const auto next = static_cast<unsigned char>(utf8[++i]);
        ASSERT_EQ(next & 0xC0, 0x80) << i;
        back += static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F));
    }
    EXPECT_EQ(back, all);
    EXPECT_EQ(walkforge::latin1_to_utf8("caf\xE9 \xA0x"), "caf\xC3\xA9 \xC2\xA0x");
    EXPECT_EQ(walkforge::latin1_to_utf8(""), "");
}

TEST(util_utf8, decoding_gives_back_every_code_point_and_refuses_malformed_text) {
    std::u32string points;
    for (char32_t c : {0x0u, 0x41u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xD7FFu, 0xE000u,
                       0xFFFFu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
        std::string text = "a";
        walkforge::utf8_append(text, c);
        ASSERT_TRUE(walkforge::utf8_decode(text, points)) << static_cast<unsigned>(c);
        EXPECT_EQ(points, (std::u32string{U'a', c}));
    }
    for (const char* bad : {"\x80", "\xC3", "\xC3(", "\xC0\xAF", "\xE0\x80\xAF",
                            "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80",
                            "ok\xE2\x82"})
        EXPECT_FALSE(walkforge::utf8_decode(bad, points)) << bad;
}

} // namespace

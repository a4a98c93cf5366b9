// Latin-1 to UTF-8: every byte becomes the character of its number, so the
// text decodes back byte for byte; ASCII passes unchanged.

#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(util_utf8, every_latin1_byte_is_its_own_character) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = latin1_to_utf8(all);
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
    EXPECT_EQ(latin1_to_utf8("caf\xE9 \xA0x"), "caf\xC3\xA9 \xC2\xA0x");
    EXPECT_EQ(latin1_to_utf8(""), "");
}

} // namespace

// Bounded text helpers: nothing ever runs past its buffer.
#include <gtest/gtest.h>

#include "ui/text.h"

namespace vantro::ui {
namespace {

TEST(BoundedText, CopyCutsToCapacityAndSaysSo) {
    char small[5];
    EXPECT_FALSE(copy_text(small, "ABCDEFG"));
    // Five bytes hold four characters and the terminator.
    EXPECT_STREQ(small, "ABCD");
    EXPECT_TRUE(copy_text(small, "ABCD"));
    EXPECT_STREQ(small, "ABCD");
}

TEST(BoundedText, AppendAndFormatStopAtTheEnd) {
    char buffer[8] = "C:\\";
    EXPECT_TRUE(append_text(buffer, "WORK"));
    EXPECT_STREQ(buffer, "C:\\WORK");
    // The seven characters and their terminator already fill all eight bytes, so the append fails
    // and leaves the text as it was.
    EXPECT_FALSE(append_text(buffer, "\\"));
    EXPECT_STREQ(buffer, "C:\\WORK");
    // The whole result, "ABCDE-123", has nine characters; the first seven fit.
    EXPECT_FALSE(format_text(buffer, sizeof buffer, "%s-%d", "ABCDE", 123));
    EXPECT_STREQ(buffer, "ABCDE-1");
}

TEST(BoundedText, UpperChangesOnlyLetters) {
    // '{' directly follows 'z' in ASCII, so it catches a range that ends one too late.
    char text[] = "c:\\work\x81z{";
    upper_text(text);
    EXPECT_STREQ(text, "C:\\WORK\x81Z{");
}

}  // namespace
}  // namespace vantro::ui

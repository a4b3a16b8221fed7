#include "services/FileExtension.h"

#include <gtest/gtest.h>

// Which files are media, which muxer writes an output and how a row is
// labelled all read the extension here: only the last path component counts.
TEST(FileExtension, TheLowerCasedTextAfterTheLastDotOfTheName)
{
    struct Case {
        const char *path;
        const char *extension;
    };
    const Case cases[] = {
        {"/videos/Holiday.MKV", "mkv"},
        {"clip.final.mp4", "mp4"},
        {"/videos/archive.tar.GZ", "gz"},
        {"/season.2/episode", ""},
        {"/videos/trailing.", ""},
        {"/videos/.hidden", "hidden"},
        {"/videos/", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lowerExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.extension)) << c.path;
}

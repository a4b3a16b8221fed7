/*
 * Pins the raw values and wording of the segmentation choices, then carries the setting through a
 * settings file. Reading gives mergeSentences whenever the key is missing, holds an unknown string
 * or holds another type, so a damaged setting never stops the reader. What one store writes must
 * be there for a second store on the same file.
 */
#include "subtitles/text/RecognitionSegmentation.h"

#include "services/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The key is spelled out here so that renaming it in the code fails the test; settings already
// saved under the old name would no longer be found.
const QString kKey = u"recognitionSegmentation.v1"_qs;

TEST(RecognitionSegmentation, RawValuesTitlesAndOrder)
{
    EXPECT_EQ(rawValue(RecognitionSegmentation::mergeSentences), u"mergeSentences"_qs);
    EXPECT_EQ(rawValue(RecognitionSegmentation::original), u"original"_qs);
    EXPECT_EQ(allRecognitionSegmentations.front(), RecognitionSegmentation::mergeSentences);
    EXPECT_EQ(recognitionSegmentationFromRawValue(u"original"_qs), RecognitionSegmentation::original);
    // Matching is case-sensitive, and an unknown value gives nullopt; the fallback belongs to the
    // stored setting.
    EXPECT_EQ(recognitionSegmentationFromRawValue(u"Original"_qs), std::nullopt);
    EXPECT_EQ(title(RecognitionSegmentation::mergeSentences), u"按句子合并"_qs);
    EXPECT_EQ(title(RecognitionSegmentation::original), u"原样"_qs);
    EXPECT_TRUE(helpText(RecognitionSegmentation::original)
                    .startsWith(u"识别引擎给出几段就是几条字幕：不加提示语、不合并、不切分"_qs));
    EXPECT_TRUE(helpText(RecognitionSegmentation::original).endsWith(u"只影响之后生成的字幕。"_qs));
}

TEST(RecognitionSegmentation, StoredSettingReadsBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SettingsStore defaults(folder.filePath(u"settings.json"_qs));

    // The file does not exist yet, so this is the default for a new user.
    EXPECT_EQ(storedRecognitionSegmentation(defaults), RecognitionSegmentation::mergeSentences);
    const std::pair<QString, RecognitionSegmentation> strings[] = {
        {u"original"_qs, RecognitionSegmentation::original},
        {u"mergeSentences"_qs, RecognitionSegmentation::mergeSentences},
        {u""_qs, RecognitionSegmentation::mergeSentences},
        {u"sentences"_qs, RecognitionSegmentation::mergeSentences}};
    for (const auto &[stored, expected] : strings) {
        defaults.setString(kKey, stored);
        EXPECT_EQ(storedRecognitionSegmentation(defaults), expected) << stored.toStdString();
    }
    // The same key now holds a bool in place of a string.
    defaults.setBool(kKey, true);
    EXPECT_EQ(storedRecognitionSegmentation(defaults), RecognitionSegmentation::mergeSentences);

    storeRecognitionSegmentation(defaults, RecognitionSegmentation::original);
    EXPECT_EQ(defaults.stringValue(kKey), u"original"_qs);
    // A second store over the same file sees what the first one wrote.
    SettingsStore reopened(folder.filePath(u"settings.json"_qs));
    // The first store is still alive here, so its value must reach the file without waiting for
    // its destructor.
    EXPECT_EQ(storedRecognitionSegmentation(reopened), RecognitionSegmentation::original);
}

} // namespace

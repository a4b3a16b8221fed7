// Every kind of message the application keeps to show later — an error, a
// job's or a row's status, a note, a notice — is written in the interface
// language in force when it is shown, not in the one it was made in: made
// while the interface is Simplified Chinese and shown after a switch, it
// reads exactly as the same message made after the switch.
#include "LaunchedApplication.h"
#include "app/ExternalFileHandoff.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "media/MediaCompatibility.h"
#include "media/MediaFrameworkError.h"
#include "media/OutsideMedia.h"
#include "media/ProbeErrorText.h"
#include "media/TranscodeCapabilities.h"
#include "media/TranscodeError.h"
#include "models/LocalModelCatalogue.h"
#include "playback/PreviewProxyError.h"
#include "recognition/LocalAIError.h"
#include "services/AppLanguage.h"
#include "services/FileSystemReason.h"
#include "services/ListText.h"
#include "services/LocalizedMessage.h"
#include "sibling/contract/TesselWhisperContract.h"
#include "subtitles/text/ChineseScriptConversion.h"
#include "subtitles/text/RecognitionSanityCheck.h"
#include "subtitles/text/SRTParseError.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "subtitles/text/SubtitleFileReading.h"
#include "transcode/burn/SubtitleBurnError.h"
#include "transcode/common/PartialOutputFile.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/engine/OutputCheck.h"
#include "transcode/export/CompositionBuildError.h"
#include "transcode/export/EditExportSession.h"
#include "transcode/queue/QueueJobError.h"
#include "transcode/queue/TranscodeJobStatus.h"
#include "translation/TranslationError.h"
#include "translation/TranslationProviderInfo.h"
#include "ui/subtitles/panel/SubtitleTimelineFix.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

namespace {

// Holds a recipe and not a finished message, since the test runs it several times: once in
// Simplified Chinese and once more after each switch, to get the text to compare with. So `make`
// has to give the same message whenever it is called. Recipes that capture by reference use locals
// of the test body and must not outlive it.
struct Case {
    const char *name;
    std::function<LocalizedMessage()> make;
};

// Turns what `raise` throws into a message the way a failed probe is told.
// `std::current_exception()` holds the exception only while it is being handled, so the conversion
// has to happen inside the handler. A `raise` that returns normally gives a default message.
LocalizedMessage thrown(const std::function<void()> &raise)
{
    try {
        raise();
    } catch (...) {
        return probeErrorMessage(std::current_exception());
    }
    return {};
}

class MessageTypes : public ::testing::Test {
protected:
    // The interface language is shared by the whole program, and both tests end in Traditional
    // Chinese. This runs after a failed ASSERT too, so the next test does not inherit a switched
    // language.
    void TearDown() override { AppLanguage::apply(AppLanguage::zhHans); }
    // A new folder for each test, removed with the fixture. The tests write nothing into it, so
    // the paths built from it name files that do not exist.
    QTemporaryDir folder;
};

} // namespace

// Works by comparing two renderings: one message made in Simplified Chinese and kept through the
// switches, and a fresh one made after each switch. A type that stores finished text instead of a
// message keeps its Chinese and differs from the fresh one.
TEST_F(MessageTypes, AMessageMadeInChineseReadsInTheLanguageItIsShownIn)
{
    // An invalid folder gives empty paths, and the file cases would then fail for the wrong
    // reason.
    ASSERT_TRUE(folder.isValid());
    // The folder "gone" is never created, so the output path has no parent to write into.
    const QString missingFolder = folder.filePath(QStringLiteral("gone/out.mp4"));
    const QUrl source = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk.mp4")));
    const std::vector<Case> cases{
        // The queue's failures, from the engine's own words to the row.
        {"a soft-subtitle job without cues",
         [&] {
             const TranscodeResult result = FFmpegTranscodeEngine::sharedInstance().runMuxSoftSubtitles(
                 source, QUrl::fromLocalFile(folder.filePath(QStringLiteral("out.mkv"))), SubtitleSoftPlan{},
                 QStringLiteral("mkv"), false, {}, {});
             // Without a failure the recipe gives a default message and dereferences nothing.
             return result.failure ? QueueJobError::fromFailure(*result.failure).description : LocalizedMessage();
         }},
        {"the failed status of a queued job",
         [] {
             // The error passes through an exception pointer, the queue's error and the status
             // before it is read back. Text fixed at any of these steps would show up as Chinese
             // after the switch.
             const TranscodeJobStatus status = TranscodeJobStatus::failed(
                 QueueJobError::fromException(std::make_exception_ptr(SubtitleBurnError::noVideoTrack())).description);
             return status.as<TranscodeJobStatus::Failed>()->message;
         }},
        {"a success with a notice",
         [] {
             const TranscodeJobStatus status = TranscodeJobStatus::succeeded(
                 QUrl(), 1, TranscodeError::ffmpegFailed(FFmpegTranscodeEngine::notSmallerMessage()).description());
             return status.as<TranscodeJobStatus::Succeeded>()->notice;
         }},
        {"what ffmpeg's error output names",
         [] { return FFmpegTranscodeEngine::failureMessage(QStringLiteral("write: No space left on device\n")); }},
        {"an ffmpeg error of no known cause, told in our words",
         [] { return FFmpegTranscodeEngine::failureMessage(QStringLiteral("Unknown encoder 'libfoo'\n")); }},
        {"ffmpeg missing", [] { return TranscodeError::binaryMissing().description(); }},
        {"an output that cannot be read", [] { return *OutputCheck::mismatch(OutputCheck::Shape{}, QStringLiteral("/nonexistent/a.mp4")); }},
        {"a file that is no media file", [&] { return *OutsideMedia::refusal(folder.path()); }},
        {"an output folder that is gone",
         [&] { return PartialOutputFile(missingFolder).checkWritable().value_or(LocalizedMessage()); }},
        {"a file-system reason", [] { return fileSystemErrorReason(ENOSPC); }},
        {"a probe error", [] { return thrown([] { throw MediaFrameworkError(QStringLiteral("no stream")); }); }},
        {"a refused probe", [&] { return thrown([&] { throw TranscodeError::unsupported(*OutsideMedia::refusal(folder.path())); }); }},
        {"an undecodable codec", [] { return MediaCompatibility::CompatibilityError::unsupported(QStringLiteral("VP9")).description(); }},
        {"a stream that cannot be copied",
         [] {
             return TranscodeCapabilities::remuxCapability({QStringLiteral("mp4")}, QStringLiteral("VP9"), {},
                                                          QStringLiteral("avi"))
                 .reason;
         }},
        {"a cut that keeps nothing",
         [] { return EditExportSession::errorMessage(std::make_exception_ptr(CompositionBuildError::emptyResult())); }},
        {"a preview copy without room", [] { return PreviewProxyError::notEnoughDiskSpace().description(); }},
        // Subtitles, recognition, translation.
        {"an empty SRT", [] { return SRTParseError::empty().description(); }},
        {"an unreadable subtitle file",
         [] { return SubtitleFileReadError(SubtitleFileReadError::Kind::unknownEncoding).description(); }},
        {"a recognition loop",
         [] {
             // 16 characters repeated 40 times make one cue of 640 characters that says the same
             // thing over and over.
             const QString loop = QString(QStringLiteral("again and again ")).repeated(40);
             return RecognitionSanityCheck::check({{0, 5, loop}}, false).value_or(LocalizedMessage());
         }},
        {"a model not downloaded", [] { return LocalAIError::modelMissing(LocalModelID::whisperCppMedium).description(); }},
        {"no speech", [] { return LocalAIError::of(LocalAIError::Kind::noSpeech).description(); }},
        {"a model this computer cannot run",
         [] { return LocalModels::unavailableReason(LocalModelID::coreMLLargeV3).value_or(LocalizedMessage()); }},
        {"the sibling is busy",
         [] {
             // Only the error code is filled in, so the words have to come from `failureMessage()`
             // and not from the result itself.
             TesselWhisperContract::Result result;
             result.errorCode = QStringLiteral("busy");
             return result.failureMessage();
         }},
        {"no API key", [] { return TranslationError::missingCredentials().description(); }},
        {"the offline model not downloaded",
         [] {
             // The detail is handed over as a message, not as a string, so that it can still
             // change language inside the error that carries it.
             return TranslationError::server(-1, localizedMessage("Hy-MT2 离线翻译模型还没下载（约 1.1 GB），开始处理时会先下载"))
                 .description();
         }},
        {"a language the provider lacks", [] { return TranslationError::unsupportedLanguage(QStringLiteral("粤语")).description(); }},
        {"a provider's name", [] { return TranslationProviderInfo::nameMessage(TranslationProviderID::baidu); }},
        // Batch rows and their inner reasons, lists of names.
        {"a batch row's failure with its inner reason",
         [&] {
             // Two messages end up in one row. If only the outer one followed the language, the
             // English text would still hold the Chinese reason and fail below.
             BatchSubtitleItem item;
             item.markFailed(localizedMessage("生成字幕失败"), SRTParseError::empty().description());
             return item.stage.message;
         }},
        {"a batch row that could not write its subtitle",
         [] {
             BatchSubtitleItem item;
             item.markSubtitleWriteFailed(fileSystemErrorReason(EACCES));
             return item.stage.message;
         }},
        {"a script conversion's name", [] { return ChineseScriptConversion::titleMessage(ChineseScriptConversion::Direction::toTraditional); }},
        {"names listed in a notice",
         [] {
             // The numbered placeholders let a translation put the count and the names in another
             // order. The count is passed verbatim, while the names go in as a list message,
             // because the mark between them depends on the language they are shown in.
             return localizedMessageFormat("有 %1$@ 个文件不存在，没有加入：%2$@",
                                           {verbatimMessage(QStringLiteral("3")),
                                            listMessage(QStringList{QStringLiteral("a.mp4"), QStringLiteral("b.mp4"),
                                                                    QStringLiteral("c.mp4")})});
         }},
        {"files handed to Convert",
         [&] { return ExternalFileHandoff::notice({source, QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.mov")))}); }},
        {"the overlap fix's report", [] { return SubtitleTimelineFix::report(1, 2); }},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before this one left the language at Traditional Chinese, so it has to be set
        // back before the message is made.
        AppLanguage::apply(AppLanguage::zhHans);
        const LocalizedMessage made = c.make();
        const QString chinese = made.text();
        // Keeps the comparison from passing on nothing: a message with no Chinese in it could read
        // the same in every language. As an ASSERT it ends the whole test, so the cases after a
        // failing one are not run.
        ASSERT_TRUE(assemblytest::hasChinese(chinese)) << chinese.toStdString();
        // The same object is read after both switches, so a text it cached at its first reading
        // would be wrong in at least one of them.
        for (const AppLanguage::Case language : {AppLanguage::en, AppLanguage::zhHant}) {
            AppLanguage::apply(language);
            const QString shown = made.text();
            // `make` runs here under the new language, so its text is the reference; the expected
            // words need not be written out per case.
            EXPECT_EQ(shown, c.make().text()) << "made in Simplified Chinese, shown in " << int(language);
            if (language == AppLanguage::en) {
                // Equality alone is not enough: a message without an English translation would be
                // Chinese on both sides and still match.
                EXPECT_FALSE(assemblytest::hasChinese(shown)) << shown.toStdString();
                // `hasChinese` covers U+3001 as well, within 0x3000–0x303F; the separate check
                // makes a wrong list separator stand out in the failure. Traditional Chinese is
                // left out because it uses this mark itself.
                EXPECT_FALSE(shown.contains(QChar(0x3001))) << "a Chinese list mark in English";
            }
        }
    }
}

// Outside words stay as they came in every language: a file name in a
// message is not looked up, and ffmpeg's own line is not translated.
TEST_F(MessageTypes, OutsideTextStaysAsItCame)
{
    AppLanguage::apply(AppLanguage::zhHans);
    // Made once and read in two languages below: the sentence and the list mark may change, the
    // file names may not.
    const LocalizedMessage named = localizedMessageFormat(
        "无法把输出文件移到目标位置：%1$@", {listMessage(QStringList{QStringLiteral("讲座.mp4"), QStringLiteral("b.mp4")})});
    AppLanguage::apply(AppLanguage::en);
    // Looks for the joined names as one string, which checks the untouched Chinese name and the
    // English separator together.
    EXPECT_TRUE(named.text().contains(QStringLiteral("讲座.mp4, b.mp4"))) << named.text().toStdString();
    AppLanguage::apply(AppLanguage::zhHant);
    // The same list now takes the Chinese mark, so the separator is chosen when the text is read
    // and not when the list is made.
    EXPECT_TRUE(named.text().contains(QStringLiteral("讲座.mp4、b.mp4"))) << named.text().toStdString();
}

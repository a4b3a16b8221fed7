/*
 * Checks the JSON records exchanged with the sibling. A request is encoded and read back with a
 * separate JSON parser, while progress and result records are decoded from literal texts. Decoding
 * gives an optional, so a refused record shows as an empty value. The tests share no state, and
 * the table rows carry a name or their own JSON into the failure message.
 */
#include "sibling/contract/TesselWhisperContract.h"

#include <gtest/gtest.h>

using namespace TesselWhisperContract;

namespace {

// Parsing throws on malformed text, so an encoder that wrote broken JSON fails the calling test
// here.
nlohmann::json object(const QByteArray &bytes)
{
    return nlohmann::json::parse(bytes.toStdString());
}

} // namespace

TEST(ContractRequest, KeysByKindAndNoNulls)
{
    Request capability;
    capability.jobID = "J1";
    capability.kind = "capability";
    capability.clientVersion = "0.0";
    const auto capabilityJson = object(capability.encode());
    // Three keys are set above and clientBundleID comes from the request itself; an unset field
    // written out after all would push the count past five.
    EXPECT_EQ(capabilityJson.size(), 5u);
    EXPECT_EQ(capabilityJson["clientBundleID"], "com.klemvo.klemvo");
    // None of these values holds a space, so one found here could only come from pretty-printing.
    EXPECT_FALSE(capability.encode().contains(' '));

    Request transcribe = capability;
    transcribe.kind = "transcribe";
    transcribe.audioPath = "/a b/音频.wav";
    transcribe.audioDurationSeconds = 12.5;
    transcribe.wantWordTimestamps = true;
    const auto transcribeJson = object(transcribe.encode());
    // 12.5 has an exact binary form, so plain equality holds without a tolerance.
    EXPECT_EQ(transcribeJson["audioDurationSeconds"].get<double>(), 12.5);
    EXPECT_EQ(transcribeJson["wantWordTimestamps"], true);
    EXPECT_EQ(transcribeJson["audioPath"], "/a b/音频.wav");
    // Unset options must be left out altogether, not sent as null. contains() asks without
    // reading, because [] on a const json needs the key to exist.
    for (const char *absent : {"languageHint", "engine", "model", "texts"})
        EXPECT_FALSE(transcribeJson.contains(absent)) << absent;
    for (const auto &[key, value] : transcribeJson.items())
        EXPECT_FALSE(value.is_null()) << key;
}

TEST(ContractProgress, RequiredKeysAndTypes)
{
    // The two accepted rows show that whole numbers pass for fraction and updatedAt, and that an
    // unknown key is ignored. Each refused row has one fault: a required key missing, a wrong
    // type, or a text cut short. A message may be absent, but a message of 3 spoils the record.
    const struct {
        const char *json;
        bool taken;
    } cases[] = {
        {R"({"contractVersion":1,"jobID":"J","phase":"transcribing","fraction":0.5,"updatedAt":1700000000.5})", true},
        {R"({"contractVersion":1,"jobID":"J","phase":"p","fraction":1,"message":"hi","updatedAt":1,"extra":[1]})", true},
        {R"({"contractVersion":1,"jobID":"J","phase":"p","fraction":0.5})", false},
        {R"({"contractVersion":1,"phase":"p","fraction":0.5,"updatedAt":1})", false},
        {R"({"contractVersion":"1","jobID":"J","phase":"p","fraction":0.5,"updatedAt":1})", false},
        {R"({"contractVersion":1,"jobID":"J","phase":"p","fraction":"0.5","updatedAt":1})", false},
        {R"({"contractVersion":1,"jobID":"J","phase":"p","fraction":0.5,"message":3,"updatedAt":1})", false},
        {R"({"contractVersion":1,"jobID":"J","phase":"p","fr)", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Progress::decode(c.json).has_value(), c.taken) << c.json;
}

TEST(ContractResult, DecodesSegmentsAndRejectsBadRecords)
{
    const auto minimal = Result::decode(R"({"contractVersion":1,"jobID":"J","status":"succeeded","x":{}})");
    ASSERT_TRUE(minimal);
    // A missing list stays distinct from an empty one.
    EXPECT_FALSE(minimal->segments);
    EXPECT_FALSE(Result::decode(R"({"contractVersion":1,"status":"succeeded"})"));
    // One segment without its end and text refuses the whole record; it is not skipped.
    EXPECT_FALSE(Result::decode(R"({"contractVersion":1,"jobID":"J","status":"succeeded","segments":[{"start":0}]})"));
    // An optional key of the wrong type is an error, not treated as absent.
    EXPECT_FALSE(Result::decode(R"({"contractVersion":1,"jobID":"J","status":"succeeded","hymt2Ready":"yes"})"));

    const auto full = Result::decode(R"({"contractVersion":1,"jobID":"J","status":"succeeded","language":"en",
        "segments":[{"start":0.5,"end":2,"text":"hello","speaker":"A",
                     "words":[{"start":0.5,"end":1,"text":"hel"},{"start":1,"end":2,"text":"lo"}]}],
        "translations":["一", null]})");
    ASSERT_TRUE(full);
    ASSERT_EQ(full->segments->size(), 1);
    const Segment &segment = full->segments->first();
    EXPECT_EQ(segment.text, "hello");
    EXPECT_EQ(segment.speaker, "A");
    // The record's own language, "en", is not copied down into its segments.
    EXPECT_FALSE(segment.language);
    ASSERT_TRUE(segment.words);
    EXPECT_EQ(segment.words->at(1), (WordTiming{1, 2, "lo"}));
    EXPECT_EQ(full->translations->size(), 2);
    // A null translation keeps its place as an empty entry, so later entries do not shift to
    // another index.
    EXPECT_FALSE(full->translations->at(1));
}

TEST(ContractResult, OnlyATextCutShortMayStillBecomeARecord)
{
    const QByteArray whole = R"({"contractVersion":1,"jobID":"J","status":"failed","errorMessage":"\ud800"})";
    const struct {
        const char *name;
        QByteArray bytes;
        // True when further bytes could still complete the record. The bytes e4 b8 begin a
        // three-byte character and a high surrogate may yet get its partner, but ff never occurs
        // in UTF-8 and a closed object cannot be mended by adding to it.
        bool unfinished;
    } cases[] = {
        {"empty", "", true},
        {"cut in a key", R"({"contractVersion":1,"jo)", true},
        {"cut after a high surrogate", R"({"jobID":"J","errorMessage":"\ud800)", true},
        {"cut inside a character", QByteArray(R"({"jobID":"J","errorMessage":")") + QByteArray("\xe4\xb8"), true},
        {"lone surrogate", whole, false},
        {"not UTF-8", QByteArray(R"({"jobID":"J","errorMessage":")") + QByteArray("\xff") + R"("})", false},
        {"trailing data", R"({"contractVersion":1,"jobID":"J","status":"failed"} x)", false},
        {"whole but lacking keys", R"({"contractVersion":1,"status":"failed"})", false},
    };
    for (const auto &c : cases) {
        // Decoding refuses all eight rows alike, so a reader needs the second check to tell a
        // record still being written from a bad one.
        EXPECT_FALSE(Result::decode(c.bytes)) << c.name;
        EXPECT_EQ(mayBeUnfinished(c.bytes), c.unfinished) << c.name;
    }
}

TEST(ContractResult, FailureMessageByErrorCode)
{
    // A known code has its own wording, which wins over errorMessage. Codes are case-sensitive, so
    // "Busy" falls through to the sibling's words. An errorMessage that is present but empty stays
    // empty; the general text appears when it is absent.
    const struct {
        const char *extra;
        const char *message;
    } cases[] = {
        {R"("errorCode":"busy","errorMessage":"sibling words")", "TesselWhisper 正忙（可能用户正在手动转录），请稍后重试"},
        {R"("errorCode":"Busy","errorMessage":"sibling words")", "sibling words"},
        {R"("errorCode":"engineFailed","errorMessage":"")", ""},
        {R"("errorCode":"engineFailed")", "生成失败"},
        {R"("errorCode":"modelUnavailable","errorMessage":"x")",
         "所选模型还没下载，请先在 TesselWhisper 的「模型管理」里下载后重试"},
        {R"("errorCode":"unsupportedContractVersion")", "TesselWhisper 版本与本 App 不兼容"},
        {R"("errorCode":"audioUnreadable")", "TesselWhisper 无法读取音频"},
        {R"("errorMessage":"no code")", "no code"},
        {R"("x":1)", "生成失败"},
    };
    for (const auto &c : cases) {
        const QByteArray json =
            QByteArray(R"({"contractVersion":1,"jobID":"J","status":"failed",)") + c.extra + "}";
        const auto result = Result::decode(json);
        ASSERT_TRUE(result) << json.constData();
        EXPECT_EQ(result->failureMessage().text(), QString::fromUtf8(c.message)) << json.constData();
    }
}

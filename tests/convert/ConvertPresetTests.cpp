/*
 * Checks how convert settings turn into stored text and back: the choice labels, the JSON of one
 * preset, the built-in and user preset lists, and the remembered output folder. The fixture lays a
 * ConvertPresetStore over a SettingsStore in a temporary directory, so a test can plant raw bytes
 * under a key, call the preset store and read the same key back. Two tests open a second
 * ConvertPresetStore over the same settings, to show that the data lives there and not in the
 * store object.
 */
#include "services/SettingsStore.h"
#include "convert/ConvertOptions.h"
#include "convert/ConvertPresetStore.h"
#include "transcode/common/ConvertResolutionOptions.h"

#include "LogRecorder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ConvertPresetStoreTest : public ::testing::Test {
protected:
    // Declaration order matters: dir gives defaults its path, and defaults and log are handed to
    // store. Destruction runs the other way, so store goes first and the directory last.
    QTemporaryDir dir;
    SettingsStore defaults{dir.filePath("settings.json")};
    testsupport::LogRecorder log;
    ConvertPresetStore store{&defaults, log.function()};

    // Goes around the preset encoder, so a test can plant JSON that the store would not write
    // itself.
    void storeRaw(const QString &key, const char *json) { defaults.setData(key, QByteArray(json)); }
};

TEST(ConvertOptions, RawValuesAreExactAndNearMissesBuildNothing)
{
    EXPECT_EQ(ConvertOptions::fromRawValue<ConvertAudioPolicyChoice>(QStringLiteral("逐条选择…")),
              ConvertAudioPolicyChoice::custom);
    // Three ASCII dots are not the single ellipsis character of the label above, and the ASCII
    // parentheses further down are not the full-width ones. Labels are stored as they are shown,
    // so editing one makes presets saved with the old text unreadable as a choice.
    EXPECT_EQ(ConvertOptions::fromRawValue<ConvertAudioPolicyChoice>(QStringLiteral("逐条选择...")), std::nullopt);
    EXPECT_EQ(ConvertOptions::fromRawValue<ConvertAudioPickChoice>(QStringLiteral("指定音轨...")), std::nullopt);
    EXPECT_EQ(ConvertOptions::fromRawValue<ConvertAudioFormatOption>(QStringLiteral("M4A（AAC）")),
              ConvertAudioFormatOption::aac);
    EXPECT_EQ(ConvertOptions::fromRawValue<ConvertAudioFormatOption>(QStringLiteral("M4A(AAC)")), std::nullopt);
    EXPECT_EQ(ConvertOptions::fromRawValue<ConvertAudioFormatOption>(QStringLiteral("WAV(PCM)")), std::nullopt);
    EXPECT_EQ(ConvertOptions::fromRawValue<ConvertProcessingMode>(QStringLiteral("仅提取音频")),
              ConvertProcessingMode::audioOnly);
    EXPECT_EQ(ConvertOptions::fileExtension(ConvertAudioFormatOption::aac),
              ConvertOptions::fileExtension(ConvertAudioFormatOption::alac));
    EXPECT_EQ(ConvertOptions::fileExtension(ConvertAudioFormatOption::passthrough), std::nullopt);

    EXPECT_TRUE(isConvertResolutionOption(2160));
    // No height at all is a valid option, so an unset field passes the same check as a listed
    // height.
    EXPECT_TRUE(isConvertResolutionOption(std::nullopt));
    EXPECT_FALSE(isConvertResolutionOption(1200));
    EXPECT_EQ(convertResolutionOptions().size(), 7);
}

TEST_F(ConvertPresetStoreTest, PresetJsonReadsStrictly)
{
    ConvertPreset preset;
    preset.reencodeTargetHeight = 1080;
    preset.ratioPercent = 37.5;
    preset.audioOrdinal = 3;
    EXPECT_EQ(ConvertPresetJson::decodePreset(ConvertPresetJson::encode(preset)), preset);

    const nlohmann::json full = ConvertPreset().toJson();
    // An unset height is left out when writing. Reading takes a missing key and a null alike, and
    // skips keys it does not know.
    EXPECT_FALSE(full.contains("reencodeTargetHeight"));
    auto decoded = [](nlohmann::json json) { return ConvertPresetJson::decodePreset(QByteArray::fromStdString(json.dump())); };
    nlohmann::json withNull = full;
    withNull["reencodeTargetHeight"] = nullptr;
    withNull["somethingNew"] = 1;
    EXPECT_EQ(decoded(withNull), ConvertPreset());
    nlohmann::json wholeNumbers = full;
    wholeNumbers["capMB"] = 10;
    // An integer is accepted where a double is wanted. The reverse is refused, as the ordinal case
    // below shows.
    EXPECT_EQ(decoded(wholeNumbers)->capMB, 10.0);

    struct Broken {
        const char *name;
        nlohmann::json json;
    };
    std::vector<Broken> broken;
    // reencodeTargetHeight is not in this list because a preset without it is valid; each key
    // named here is required.
    for (const char *key : {"mode", "container", "audioPolicy", "reencodeContainer", "videoEncoder",
                            "reencodeTargetMode", "ratioPercent", "capMB", "manualKbps", "audioPickChoice",
                            "audioOrdinal", "audioFormat"}) {
        nlohmann::json missing = full;
        missing.erase(key);
        broken.push_back({key, missing});
    }
    nlohmann::json textNumber = full;
    textNumber["ratioPercent"] = "50";
    broken.push_back({"ratio as text", textNumber});
    nlohmann::json fractionalOrdinal = full;
    // Dumping keeps the fraction, so the parser sees 1.0 as a floating-point number and the
    // integer field refuses it, although the value is whole.
    fractionalOrdinal["audioOrdinal"] = 1.0;
    broken.push_back({"ordinal as double", fractionalOrdinal});
    nlohmann::json heightText = full;
    heightText["reencodeTargetHeight"] = "720";
    broken.push_back({"height as text", heightText});
    nlohmann::json modeNumber = full;
    modeNumber["mode"] = 1;
    broken.push_back({"mode as number", modeNumber});
    broken.push_back({"array", nlohmann::json::array()});
    for (const Broken &b : broken)
        EXPECT_EQ(decoded(b.json), std::nullopt) << b.name;

    // What does not read falls back to the default.
    storeRaw(ConvertPresetStore::lastUsedKey, "{\"mode\":\"重新编码\"}");
    // The planted object has only a mode, so the other eleven required keys are missing. The
    // result is the complete default preset, not a partly filled one.
    EXPECT_EQ(store.loadLastUsed(), ConvertPreset::defaultPreset());
    store.saveLastUsed(preset);
    EXPECT_EQ(store.loadLastUsed(), preset);
    EXPECT_EQ(ConvertPresetStore(&defaults).loadLastUsed(), preset);
}

TEST_F(ConvertPresetStoreTest, BuiltInsHaveAFixedCompactForm)
{
    const QList<NamedConvertPreset> builtIns = ConvertPresetStore::builtIns();
    // Comparing bytes and not parsed values pins the sorted keys, the missing spaces, the
    // unescaped Chinese text and whole doubles written as 10.0. The MP3 entry has no
    // reencodeTargetHeight because its height is unset.
    EXPECT_EQ(ConvertPresetJson::encode(builtIns),
              QByteArray(R"([{"id":"builtin.social10mb","isBuiltIn":true,"name":"微信 ≤10MB","preset":{"audioFormat":"原样提取","audioOrdinal":1,"audioPickChoice":"默认音轨","audioPolicy":"保留全部音轨","capMB":10.0,"container":"mp4","manualKbps":2500.0,"mode":"重新编码","ratioPercent":50.0,"reencodeContainer":"mp4","reencodeTargetHeight":720,"reencodeTargetMode":"限制体积上限","videoEncoder":"h264"}},)"
                         R"({"id":"builtin.1080p","isBuiltIn":true,"name":"1080p 均衡","preset":{"audioFormat":"原样提取","audioOrdinal":1,"audioPickChoice":"默认音轨","audioPolicy":"保留全部音轨","capMB":25.0,"container":"mp4","manualKbps":2500.0,"mode":"重新编码","ratioPercent":50.0,"reencodeContainer":"mp4","reencodeTargetHeight":1080,"reencodeTargetMode":"按比例压缩","videoEncoder":"h264"}},)"
                         R"({"id":"builtin.mp3","isBuiltIn":true,"name":"只要音频 MP3","preset":{"audioFormat":"MP3","audioOrdinal":1,"audioPickChoice":"默认音轨","audioPolicy":"保留全部音轨","capMB":25.0,"container":"mp4","manualKbps":2500.0,"mode":"仅提取音频","ratioPercent":50.0,"reencodeContainer":"mp4","reencodeTargetMode":"按比例压缩","videoEncoder":"h264"}}])"));
}

TEST_F(ConvertPresetStoreTest, AddAndDeleteCustomPresets)
{
    ConvertPreset first;
    first.capMB = 12;
    // The name is trimmed before it is stored, which lets the later save under the bare name find
    // this entry.
    QList<NamedConvertPreset> list = store.addCustom(QStringLiteral("  我的设置 \n"), first);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().name, QStringLiteral("我的设置"));
    EXPECT_FALSE(list.first().isBuiltIn);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(list.first().id)
                    .hasMatch())
        << list.first().id.toStdString();
    const QString firstID = list.first().id;

    list = store.addCustom(QStringLiteral("第二个"), ConvertPreset());
    ConvertPreset replaced;
    replaced.mode = QStringLiteral("仅提取音频");
    // Saving under a name already in the list replaces that entry's preset in place: the size
    // stays 2, and the entry keeps its id and its first position.
    list = store.addCustom(QStringLiteral("我的设置"), replaced);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first().id, firstID);
    EXPECT_EQ(list.first().preset, replaced);

    const QByteArray before = *defaults.dataValue(ConvertPresetStore::customKey);
    // A name that is blank after trimming saves nothing; the call returns the current list and the
    // stored bytes stay as they were.
    EXPECT_EQ(store.addCustom(QStringLiteral("   "), first), list);
    EXPECT_EQ(*defaults.dataValue(ConvertPresetStore::customKey), before);

    // A built-in's name is only compared among the user's own.
    list = store.addCustom(QStringLiteral("1080p 均衡"), first);
    EXPECT_EQ(list.size(), 3);

    EXPECT_EQ(store.deleteCustom(QStringLiteral("NOT-THERE")), list);
    list = store.deleteCustom(firstID);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first().name, QStringLiteral("第二个"));
    EXPECT_EQ(ConvertPresetStore(&defaults).loadCustom(), list);
    // After the deletion, element 0 is the second preset, which was saved with default settings,
    // so its height key must be absent from the stored JSON too.
    EXPECT_FALSE(nlohmann::json::parse(defaults.dataValue(ConvertPresetStore::customKey)->toStdString())[0]["preset"]
                     .contains("reencodeTargetHeight"));
}

TEST_F(ConvertPresetStoreTest, AnUnreadableCustomListIsKeptAsideBeforeTheNextSave)
{
    // The outer list is well formed, but its one preset lacks required keys, and that is enough to
    // make the whole list unreadable.
    const char *corrupted = R"([{"id":"A","name":"旧的","isBuiltIn":false,"preset":{"mode":"重新编码"}}])";
    storeRaw(ConvertPresetStore::customKey, corrupted);
    EXPECT_TRUE(store.loadCustom().isEmpty());
    const QList<NamedConvertPreset> list = store.addCustom(QStringLiteral("新的"), ConvertPreset());
    ASSERT_EQ(list.size(), 1);
    // The old bytes are copied to their own key unchanged, so the save that replaces the list does
    // not lose them.
    EXPECT_EQ(defaults.dataValue(ConvertPresetStore::unreadableCustomKey), QByteArray(corrupted));
    const auto lines = log.lines();
    // The load and the add together leave one warning, not one each.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().level, KlemvoLogger::Level::warn);

    // A readable list is never set aside again.
    store.deleteCustom(list.first().id);
    EXPECT_EQ(defaults.dataValue(ConvertPresetStore::unreadableCustomKey), QByteArray(corrupted));
}

TEST_F(ConvertPresetStoreTest, TheLastOutputFolderIsForgottenOnceItIsNoFolder)
{
    EXPECT_EQ(store.lastOutputDirectory(), std::nullopt);
    const QString folder = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    store.rememberOutputDirectory(QUrl::fromLocalFile(folder));
    // The setting holds a plain local path, not a file URL; the getter turns it back into a URL.
    EXPECT_EQ(defaults.stringValue(ConvertPresetStore::lastOutputDirectoryKey), folder);
    EXPECT_EQ(store.lastOutputDirectory(), QUrl::fromLocalFile(folder));

    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(store.lastOutputDirectory(), std::nullopt);
    // The getter also writes: when the path is no longer a folder, it removes the key. A value of
    // the wrong type, such as the integer below, is dropped in the same way.
    EXPECT_FALSE(defaults.contains(ConvertPresetStore::lastOutputDirectoryKey));

    defaults.setInteger(ConvertPresetStore::lastOutputDirectoryKey, 3);
    EXPECT_EQ(store.lastOutputDirectory(), std::nullopt);
    EXPECT_FALSE(defaults.contains(ConvertPresetStore::lastOutputDirectoryKey));
}

} // namespace

/*
 * Checks how the watch-folder settings are read from and written to their JSON form. Most reading
 * cases patch one complete document, put its bytes into a scratch settings store and load the
 * result, so they take the same path as a program start. Reading is all or nothing: one bad field
 * brings back the entire default. The writing cases go the other way and compare what comes back
 * with what was saved, including values that JSON or a signed integer would spoil.
 */
#include "services/SettingsStore.h"
#include "watch/WatchFolderConfig.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

// A complete stored document; cases patch one part of it.
nlohmann::json fullDocument()
{
    // The values differ from the defaults, so a test can tell a real load from a fallback. The
    // output folder has no inode on purpose, to show that a missing one loads as no value.
    return nlohmann::json::parse(R"({
        "isEnabled": true,
        "workspaceBookmark": "e30=",
        "workspaceDisplayPath": "/w",
        "workspaceVolumeUUID": "1234-ABCD",
        "inbox": {"name": "in", "inode": 11},
        "processed": {"name": "done", "inode": 12},
        "output": {"name": "out"},
        "preset": {"compressCap": {"limitMB": 200.5, "container": "mkv", "targetHeight": 1080}},
        "moveSourceAfterSuccess": true,
        "processedKeys": ["/w/in/a.mov|1|2"],
        "failedKeys": []
    })");
}

// The bytes go into the store as they are, not through save, so a test can supply shapes that save
// would not produce, even broken JSON. The scratch folder is deleted on return, which is fine
// because the config is returned by value.
WatchFolderConfig loadDocument(const QByteArray &bytes)
{
    QTemporaryDir folder;
    SettingsStore defaults(folder.filePath(QStringLiteral("settings.json")));
    defaults.setData(WatchFolderConfig::storageKey, bytes);
    return WatchFolderConfig::load(defaults);
}

WatchFolderConfig loadDocument(const nlohmann::json &document)
{
    return loadDocument(QByteArray::fromStdString(document.dump()));
}

} // namespace

TEST(WatchFolderConfig, ReadsAFullDocument)
{
    const WatchFolderConfig config = loadDocument(fullDocument());
    EXPECT_TRUE(config.isEnabled);
    EXPECT_EQ(config.workspaceBookmark, QByteArray("{}"));
    EXPECT_EQ(config.workspaceDisplayPath, QStringLiteral("/w"));
    // The outer parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    EXPECT_EQ(config.inbox, (WatchSubdirectory{QStringLiteral("in"), 11}));
    EXPECT_EQ(config.output, (WatchSubdirectory{QStringLiteral("out"), std::nullopt}));
    EXPECT_EQ(config.preset, WatchAction::compressCap(200.5, QStringLiteral("mkv"), 1080));
    EXPECT_EQ(config.processedKeys, QStringList{QStringLiteral("/w/in/a.mov|1|2")});
}

// Each case breaks or relaxes one thing; `readable` says whether the
// document still loads (otherwise the whole default comes back).
TEST(WatchFolderConfig, StrictReadingFallsBackAsAWhole)
{
    struct Case {
        const char *name;
        std::function<void(nlohmann::json &)> patch;
        bool readable;
    };
    // Types are strict: 1 is not true, and 11.5 is not cut to 11. The preset needs exactly one
    // known case. An unknown key beside compressCap is ignored, but an unknown key alone fails,
    // and so do compressCap and remux together.
    const Case cases[] = {
        {"optionals missing", [](auto &d) {
             // All optional fields go at once; the rest of the document must still load.
             d.erase("workspaceBookmark"); d.erase("workspaceDisplayPath"); d.erase("workspaceVolumeUUID");
             d["inbox"].erase("inode"); d["preset"]["compressCap"].erase("targetHeight"); }, true},
        {"optionals null", [](auto &d) {
             d["workspaceBookmark"] = nullptr; d["workspaceVolumeUUID"] = nullptr; d["inbox"]["inode"] = nullptr;
             d["preset"]["compressCap"]["targetHeight"] = nullptr; }, true},
        {"unknown keys ignored", [](auto &d) { d["extra"] = 1; d["inbox"]["colour"] = "red"; }, true},
        {"case key beside an unknown key", [](auto &d) { d["preset"]["someday"] = nlohmann::json::object(); }, true},
        {"integral limit", [](auto &d) { d["preset"]["compressCap"]["limitMB"] = 200; }, true},
        {"failedKeys missing", [](auto &d) { d.erase("failedKeys"); }, false},
        {"isEnabled as 1", [](auto &d) { d["isEnabled"] = 1; }, false},
        {"isEnabled as text", [](auto &d) { d["isEnabled"] = "true"; }, false},
        {"inode negative", [](auto &d) { d["inbox"]["inode"] = -1; }, false},
        {"inode with fraction", [](auto &d) { d["inbox"]["inode"] = 11.5; }, false},
        {"height with fraction", [](auto &d) { d["preset"]["compressCap"]["targetHeight"] = 720.5; }, false},
        {"preset empty", [](auto &d) { d["preset"] = nlohmann::json::object(); }, false},
        {"preset two cases", [](auto &d) { d["preset"]["remux"] = {{"container", "mp4"}}; }, false},
        {"preset unknown only", [](auto &d) { d["preset"] = {{"transcode", {{"container", "mp4"}}}}; }, false},
        {"bookmark not Base64", [](auto &d) { d["workspaceBookmark"] = "e30*"; }, false},
        {"bookmark without padding", [](auto &d) { d["workspaceBookmark"] = "e30"; }, false},
        {"key list with a number", [](auto &d) { d["processedKeys"].push_back(3); }, false},
        {"top level array", [](auto &d) { d = nlohmann::json::array(); }, false},
    };
    const WatchFolderConfig defaults = WatchFolderConfig::defaultConfig();
    for (const Case &c : cases) {
        // A fresh copy for each case, so that patches do not pile up.
        nlohmann::json document = fullDocument();
        c.patch(document);
        const WatchFolderConfig config = loadDocument(document);
        // The default is switched off and has another inbox name, so a fallback cannot pass this
        // check.
        if (c.readable)
            EXPECT_TRUE(config.isEnabled && config.inbox.name == QStringLiteral("in")) << c.name;
        else
            EXPECT_EQ(config, defaults) << c.name;
    }
    // The table looks only at the switch and the inbox name. This case confirms that null really
    // turns into no value, not into empty bytes or inode 0.
    const WatchFolderConfig nulls = loadDocument([] {
        nlohmann::json d = fullDocument();
        d["workspaceBookmark"] = nullptr;
        d["inbox"]["inode"] = nullptr;
        return d;
    }());
    EXPECT_FALSE(nulls.workspaceBookmark);
    EXPECT_FALSE(nulls.inbox.inode);
    // Empty bytes and text that does not parse end in the same default, with no exception reaching
    // the caller.
    EXPECT_EQ(loadDocument(QByteArray()), defaults);
    EXPECT_EQ(loadDocument(QByteArray("{not json")), defaults);
}

TEST(WatchFolderConfig, DefaultAndSavedForm)
{
    const WatchFolderConfig defaults = WatchFolderConfig::defaultConfig();
    EXPECT_FALSE(defaults.isEnabled);
    EXPECT_EQ(defaults.inbox.name, QStringLiteral("待处理"));
    EXPECT_EQ(defaults.processed.name, QStringLiteral("已处理"));
    EXPECT_EQ(defaults.output.name, QStringLiteral("已压缩"));
    EXPECT_EQ(defaults.preset, WatchAction::compressRatio(50, QStringLiteral("mp4")));

    WatchFolderConfig config = defaults;
    config.preset = WatchAction::remux(QStringLiteral("mov"));
    const nlohmann::json saved = nlohmann::json::parse(config.encoded().toStdString());
    // Optional values that are not set are left out of the saved form rather than written as null,
    // though reading accepts both.
    EXPECT_FALSE(saved.contains("workspaceBookmark"));
    EXPECT_FALSE(saved["inbox"].contains("inode"));
    EXPECT_EQ(saved["preset"], nlohmann::json::parse(R"({"remux":{"container":"mov"}})"));

    // Nothing stored reads as the default, and a first save round-trips.
    QTemporaryDir folder;
    SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
    EXPECT_EQ(WatchFolderConfig::load(store), defaults);
    config.save(store);
    EXPECT_EQ(WatchFolderConfig::load(store), config);
}

TEST(WatchFolderConfig, RoundTripsLargeInodesAndBytes)
{
    WatchFolderConfig config = WatchFolderConfig::defaultConfig();
    // This is 2^64 - 6. It does not fit a signed 64-bit integer, and a double would round it, so
    // it survives only if it stays unsigned all the way.
    config.inbox.inode = std::numeric_limits<std::uint64_t>::max() - 5; // above 2^63
    // Zero is a real value here and must not come back as no inode.
    config.output.inode = 0;
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: 2 raw bytes plus 8 characters make 10. The 0xff byte is not valid UTF-8, so the bytes
    // cannot go into JSON as plain text.
    config.workspaceBookmark = QByteArray("\x00\xff{\"path\"}", 10);
    // Not in alphabetical order, so sorting on the way would show up as a difference.
    config.processedKeys = {QStringLiteral("b"), QStringLiteral("a")};
    const WatchFolderConfig back = WatchFolderConfig::decoded(config.encoded());
    EXPECT_EQ(back, config);

    // Order matters in the key lists.
    WatchFolderConfig reordered = config;
    reordered.processedKeys = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_NE(reordered, config);
}

TEST(WatchFolderConfig, AnUnwritableLimitLeavesTheStoreAlone)
{
    QTemporaryDir folder;
    SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
    WatchFolderConfig first = WatchFolderConfig::defaultConfig();
    first.save(store);
    WatchFolderConfig bad = first;
    // JSON has no way to write NaN, so this config cannot be stored faithfully.
    bad.preset = WatchAction::compressCap(std::nan(""), QStringLiteral("mp4"));
    // A second change, so that a save which skipped only the bad limit would still be noticed
    // below.
    bad.isEnabled = true;
    bad.save(store);
    // The whole earlier document must survive; a refused save neither clears nor partly updates
    // it.
    EXPECT_EQ(WatchFolderConfig::load(store), first);
    EXPECT_NE(bad.preset, bad.preset); // NaN never equals
}

TEST(WatchAction, Summaries)
{
    // The container is shown in capitals, and the height is added only when one is set. The limit
    // is cut to whole megabytes, not rounded: 99.9 reads as 99, so the text never promises more
    // room than the limit gives.
    const std::pair<WatchAction, QString> cases[] = {
        {WatchAction::remux(QStringLiteral("mov")), QStringLiteral("无损直通 → MOV")},
        {WatchAction::compressRatio(50, QStringLiteral("mp4")), QStringLiteral("压缩到原始体积的 50% → MP4")},
        {WatchAction::compressRatio(5, QStringLiteral("mp4"), 720),
         QStringLiteral("压缩到原始体积的 5% → MP4 \u00B7 720p")},
        {WatchAction::compressCap(200.0, QStringLiteral("mkv"), 1080),
         QStringLiteral("压缩到不大于 200 MB → MKV \u00B7 1080p")},
        {WatchAction::compressCap(99.9, QStringLiteral("mp4")), QStringLiteral("压缩到不大于 99 MB → MP4")},
    };
    for (const auto &[action, text] : cases)
        EXPECT_EQ(action.summary(), text);
}

/*
 * Writes settings through SettingsStore and checks what its getters, a second store on the same
 * path and the raw file then show. Reading back through a new store matters because it proves that
 * the value reached the disk and not only the first store's memory. The fixture gives each test
 * its own scratch folder, while the last test uses the shared store, whose location follows the
 * XDG variables set by the sandbox before main() runs.
 */
#include "TestSupport.h"
#include "ServicesTestSandbox.h"

#include "services/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using testsupport::readFile;

// Plants a file as if it had been there before the store was opened. ASSERT leaves only this
// helper, so the calling test goes on after a failure here.
void writeAll(const QString &path, const QByteArray &bytes)
{
    // The scratch folder starts out empty, and QFile does not create missing parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir scratch;
    // The two inner folders do not exist at first, so a store that saves here has to create them
    // itself.
    QString path() const { return scratch.filePath(QStringLiteral("nested/Klemvo/settings.json")); }
};

} // namespace

TEST_F(SettingsStoreTest, EveryTypeSurvivesARoundTripThroughTheFile)
{
    {
        // The inner scope ends this store's life before the file is read again.
        SettingsStore defaults(path());
        defaults.setBool(QStringLiteral("convert.optimizeForStreaming"), false);
        // Text that looks like a boolean must stay text, which the two checks on this key confirm
        // below.
        defaults.setString(QStringLiteral("text.true"), QStringLiteral("true"));
        defaults.setInteger(QStringLiteral("count"), 42);
        // This is 2^53 + 1. Passing through a double would turn it into ...992.
        defaults.setInteger(QStringLiteral("big"), 9'007'199'254'740'993LL); // beyond a double's exact range
        defaults.setDouble(QStringLiteral("subtitle.columnWidth.time"), 132.0);
        defaults.setDouble(QStringLiteral("ratio"), 0.1);
        defaults.setString(QStringLiteral("appearance.uiLanguage"), QStringLiteral("zh-Hant"));
        defaults.setStringList(QStringLiteral("list"), {QStringLiteral("甲"), QString(), QStringLiteral("c")});
        // The length is given because the first byte is NUL and would otherwise end the text at
        // once: 3 bytes plus " bytes" make 9.
        defaults.setData(QStringLiteral("bookmark"), QByteArray("\x00\xff\x10 bytes", 9));
        defaults.setValue(QStringLiteral("com.klemvo.klemvo.watchFolder.v2"),
                          nlohmann::json{{"isEnabled", true}, {"failedKeys", nlohmann::json::array()}});
    }
    const SettingsStore reread(path());
    EXPECT_EQ(reread.boolValue(QStringLiteral("convert.optimizeForStreaming")), false);
    EXPECT_EQ(reread.stringValue(QStringLiteral("text.true")), QStringLiteral("true"));
    EXPECT_EQ(reread.boolValue(QStringLiteral("text.true")), std::nullopt);
    EXPECT_EQ(reread.integerValue(QStringLiteral("count")), 42);
    // An integer may be read as a double. The reverse is refused, as the check on the column width
    // below shows.
    EXPECT_EQ(reread.doubleValue(QStringLiteral("count")), 42.0);
    EXPECT_EQ(reread.integerValue(QStringLiteral("big")), 9'007'199'254'740'993LL);
    // A whole-number double stays a double.
    EXPECT_EQ(reread.doubleValue(QStringLiteral("subtitle.columnWidth.time")), 132.0);
    EXPECT_EQ(reread.integerValue(QStringLiteral("subtitle.columnWidth.time")), std::nullopt);
    EXPECT_EQ(reread.doubleValue(QStringLiteral("ratio")), 0.1);
    EXPECT_EQ(reread.stringValue(QStringLiteral("appearance.uiLanguage")), QStringLiteral("zh-Hant"));
    EXPECT_EQ(reread.stringListValue(QStringLiteral("list")),
              (QStringList{QStringLiteral("甲"), QString(), QStringLiteral("c")}));
    EXPECT_EQ(reread.dataValue(QStringLiteral("bookmark")), QByteArray("\x00\xff\x10 bytes", 9));
    EXPECT_EQ(reread.value(QStringLiteral("com.klemvo.klemvo.watchFolder.v2")),
              (nlohmann::json{{"isEnabled", true}, {"failedKeys", nlohmann::json::array()}}));
    EXPECT_EQ(reread.snapshot().size(), 10u);
}

TEST_F(SettingsStoreTest, TypedGettersNeverConvert)
{
    SettingsStore defaults(path());
    defaults.setBool(QStringLiteral("flag"), true);
    defaults.setString(QStringLiteral("number.text"), QStringLiteral("12"));
    defaults.setStringList(QStringLiteral("mixed"), {QStringLiteral("a")});
    // One element that is not a string makes the whole list unreadable as a string list. The
    // getter returns nothing instead of a shortened list.
    defaults.setValue(QStringLiteral("mixed.array"), nlohmann::json::array({"a", 1}));

    EXPECT_EQ(defaults.integerValue(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(defaults.integerValue(QStringLiteral("number.text")), std::nullopt);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("number.text")), std::nullopt);
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("mixed.array")), std::nullopt);
    EXPECT_EQ(defaults.dataValue(QStringLiteral("mixed")), std::nullopt);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("absent")), std::nullopt);
    EXPECT_FALSE(defaults.contains(QStringLiteral("absent")));

    defaults.remove(QStringLiteral("flag"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("flag")));
    // A second store opened while the first still exists no longer sees the key, so a removal is
    // saved at once and not when the store is destroyed.
    EXPECT_FALSE(SettingsStore(path()).contains(QStringLiteral("flag")));
}

TEST_F(SettingsStoreTest, FileIsPlainJsonWithDottedKeysAtTheTop)
{
    SettingsStore defaults(path());
    // One key is the beginning of the other. If dots meant nesting, "subtitle.layoutDensity" would
    // have to be a text and an object at the same time, so keys stay flat.
    defaults.setBool(QStringLiteral("subtitle.layoutDensity.enabled"), true);
    defaults.setString(QStringLiteral("subtitle.layoutDensity"), QStringLiteral("compact"));
    const nlohmann::json onDisk = nlohmann::json::parse(readFile(path()).toStdString());
    EXPECT_EQ(onDisk, (nlohmann::json{{"subtitle.layoutDensity.enabled", true}, {"subtitle.layoutDensity", "compact"}}));
    // Nothing but the settings file (an atomic write leaves no temporary behind).
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("settings.json")});
}

TEST_F(SettingsStoreTest, FileIsPrivateToTheUserEvenWhenItWasNot)
{
    // A file and folder left readable by others (an older version, a copy).
    writeAll(path(), "{not json");
    const QString folder = QFileInfo(path()).absolutePath();
    // Permissions 0644 for the file and 0705 for the folder, so other users can read both before
    // the store is opened.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    SettingsStore defaults(path());
    // The first change writes a new file and sets the unreadable one aside as ".corrupt". Both
    // files and the folder must end up private.
    defaults.setBool(QStringLiteral("a"), true);

    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt also reports separate bits for the current user. The mask keeps only the nine owner,
    // group and other bits, so those extra ones cannot upset the comparison.
    const auto mask = ownerOnly | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(path()).permissions() & mask, ownerOnly);
    EXPECT_EQ(QFileInfo(path() + QStringLiteral(".corrupt")).permissions() & mask, ownerOnly);
    // The owner also needs the execute bit on a folder, or the files inside could not be reached.
    EXPECT_EQ(QFileInfo(folder).permissions() & mask, ownerOnly | QFileDevice::ExeOwner);
}

TEST_F(SettingsStoreTest, CorruptFileReadsEmptyAndIsKeptUntilTheNextChange)
{
    struct Case {
        const char *name;
        QByteArray content;
    };
    // The second case is valid JSON but has no keys at its top level. The binary case gives its
    // length because the content starts with a NUL byte.
    const QList<Case> cases{
        {"truncated", QByteArray("{\"a\": tru")},
        {"not an object", QByteArray("[1, 2]")},
        {"binary", QByteArray("\x00\x01\x02", 3)},
        // Writing a tree this deep back out used to overflow the stack.
        {"absurdly deep", QByteArray("{\"deep\":") + QByteArray(200000, '[') + QByteArray(200000, ']') + "}"},
    };
    for (const Case &c : cases) {
        // All cases share one scratch folder, so the file and the set-aside copy of the previous
        // case are removed first.
        QFile::remove(path());
        QFile::remove(path() + QStringLiteral(".corrupt"));
        writeAll(path(), c.content);
        SettingsStore defaults(path());
        EXPECT_TRUE(defaults.snapshot().empty()) << c.name;
        EXPECT_EQ(defaults.stringValue(QStringLiteral("a")), std::nullopt) << c.name;
        // Opening and reading must leave the damaged file byte for byte as it was, so that its
        // content can still be rescued.
        EXPECT_EQ(readFile(path()), c.content) << c.name;

        // The first change is the point where the old content moves to ".corrupt" and a valid file
        // takes its place.
        defaults.setBool(QStringLiteral("a"), true);
        EXPECT_EQ(SettingsStore(path()).boolValue(QStringLiteral("a")), true) << c.name;
        EXPECT_EQ(readFile(path() + QStringLiteral(".corrupt")), c.content) << c.name;
    }
}

TEST_F(SettingsStoreTest, ConcurrentWritersLoseNothing)
{
    SettingsStore defaults(path());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&defaults, t] {
            // Each thread writes its own keys, "w0.0" to "w3.24", so no write may legitimately
            // replace another and 4 * 25 = 100 keys must remain.
            for (int i = 0; i < 25; ++i)
                defaults.setInteger(QStringLiteral("w%1.%2").arg(t).arg(i), i);
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    // Read from the file, not from the shared store: an older state saved after a newer one would
    // lose keys only on disk.
    const SettingsStore reread(path());
    EXPECT_EQ(reread.snapshot().size(), 100u);
    EXPECT_EQ(reread.integerValue(QStringLiteral("w3.24")), 24);
}

TEST(SettingsStoreStandard, LivesInTheXdgConfigFolder)
{
    const QString expected = servicestest::sandboxRoot() + QStringLiteral("/config/Klemvo/settings.json");
    EXPECT_EQ(SettingsStore::standard().filePath(), expected);
    // A single change must be enough to create the file, since no separate save call is made
    // before the check.
    SettingsStore::standard().setBool(QStringLiteral("standard.check"), true);
    EXPECT_TRUE(QFileInfo::exists(expected));
}

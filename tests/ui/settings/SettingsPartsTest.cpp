/*
 * Checks three parts of a settings page. A preset editor loads a stored action into separate
 * fields, builds an action back from them, and reports a change only when the result differs from
 * what was stored. The presets' raw strings must convert back to the same kind. A launcher maps a
 * desktop name and a program lookup to a command, so the tests pass a fake lookup and start
 * nothing.
 */
#include "ui/settings/NotificationSettingsLauncher.h"
#include "ui/settings/WatchPresetEditor.h"

#include <gtest/gtest.h>

TEST(WatchPresetEditor, LoadingSetsOnlyWhatThePresetHasAndStoringItBackWritesNothing)
{
    // ratio and cap are the values expected after loading. Where the stored action carries no such
    // number, the editor's starting value shows through: 50 for the ratio, 25 for the cap.
    struct Case {
        const char *name;
        WatchAction stored;
        PresetKind kind;
        double ratio;
        double cap;
        std::optional<int> height;
    } cases[] = {
        {"remux keeps the other kinds' fields", WatchAction::remux(QStringLiteral("mkv")), PresetKind::remux, 50, 25,
         std::nullopt},
        {"ratio", WatchAction::compressRatio(37, QStringLiteral("mov"), 720), PresetKind::ratio, 37, 25, 720},
        {"cap keeps a fraction", WatchAction::compressCap(12.5, QStringLiteral("mp4")), PresetKind::cap, 50, 12.5,
         std::nullopt},
    };
    for (const Case &c : cases) {
        // A new editor for each case, so one case's numbers can't pass for the next one's
        // defaults.
        WatchPresetEditor editor;
        editor.load(c.stored);
        EXPECT_EQ(editor.kind, c.kind) << c.name;
        EXPECT_EQ(editor.ratioPercent, c.ratio) << c.name;
        EXPECT_EQ(editor.capMB, c.cap) << c.name;
        EXPECT_EQ(editor.targetHeight, c.height) << c.name;
        EXPECT_EQ(editor.container, c.stored.container()) << c.name;
        EXPECT_FALSE(editor.change(c.stored)) << c.name;
    }
}

TEST(WatchPresetEditor, KindSwitchesKeepTheHeightAndRatioTakesTheWholePercent)
{
    WatchPresetEditor editor;
    editor.load(WatchAction::compressRatio(40, QStringLiteral("mp4"), 1080));
    editor.kind = PresetKind::remux;
    EXPECT_EQ(editor.action(), WatchAction::remux(QStringLiteral("mp4")));
    editor.kind = PresetKind::cap;
    // The height 1080 survived the remux step, which has no use for it; 25 is the untouched
    // default cap.
    EXPECT_EQ(editor.action(), WatchAction::compressCap(25, QStringLiteral("mp4"), 1080));
    editor.kind = PresetKind::ratio;
    editor.ratioPercent = 64.9;
    // 64.9 becomes 64: the fraction is cut off, where rounding would give 65.
    EXPECT_EQ(editor.action(), WatchAction::compressRatio(64, QStringLiteral("mp4"), 1080));

    // A fresh editor over a stored remux switched to ratio: 50 %, the container, no height.
    WatchPresetEditor fresh;
    fresh.load(WatchAction::remux(QStringLiteral("mov")));
    fresh.kind = PresetKind::ratio;
    EXPECT_EQ(fresh.change(WatchAction::remux(QStringLiteral("mov"))),
              WatchAction::compressRatio(50, QStringLiteral("mov")));
}

TEST(PresetKind, OnlyTheExactRawValuesMakeAKind)
{
    for (PresetKind kind : allPresetKinds())
        EXPECT_EQ(presetKindFromRawValue(rawValue(kind)), kind);
    EXPECT_FALSE(presetKindFromRawValue(QStringLiteral("无损直通 ")));
    EXPECT_FALSE(presetKindFromRawValue(QString()));
}

TEST(NotificationSettingsLauncher, KnownDesktopsGetTheirSettingsProgramWithFixedArguments)
{
    const auto installed = [](QStringList names) {
        // The returned lambda outlives the parameter, so it copies names. A null string stands for
        // a program that was not found.
        return [names](const QString &name) {
            return names.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
    };
    using Command = NotificationSettingsLauncher::Command;
    const QStringList all{QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
                          QStringLiteral("xfce4-notifyd-config")};
    // The desktop name may be a colon-separated list; GNOME is matched here as the second entry.
    EXPECT_EQ(NotificationSettingsLauncher::command(QStringLiteral("ubuntu:GNOME"), installed(all)),
              (Command{QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("notifications")}}));
    EXPECT_EQ(NotificationSettingsLauncher::command(QStringLiteral("KDE"), installed(all)),
              (Command{QStringLiteral("/usr/bin/systemsettings"), {QStringLiteral("kcm_notifications")}}));
    // The program is missing, or the desktop unknown or unset: nothing to start.
    EXPECT_FALSE(NotificationSettingsLauncher::command(QStringLiteral("GNOME"), installed({})));
    EXPECT_FALSE(NotificationSettingsLauncher::command(QStringLiteral("sway"), installed(all)));
    EXPECT_FALSE(NotificationSettingsLauncher::command(QString(), installed(all)));
}

#pragma once

#include "watch/WatchFolderConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The kinds the automatic-preset picker offers; the raw value is the
// Chinese title and its lookup key.
enum class PresetKind { remux, ratio, cap };

QList<PresetKind> allPresetKinds();
QString rawValue(PresetKind kind);
QString title(PresetKind kind);
std::optional<PresetKind> presetKindFromRawValue(const QString &raw);

// The settings window's working copy of the watch-folder preset. Loading
// a stored preset sets only the fields that preset has, so switching kinds
// brings back what the other kinds held.
struct WatchPresetEditor {
    PresetKind kind = PresetKind::ratio;
    QString container = QStringLiteral("mp4");
    double ratioPercent = 50;
    double capMB = 25;
    std::optional<int> targetHeight;

    static const QStringList &containers(); // "mp4", "mov", "mkv"

    void load(const WatchAction &stored);
    WatchAction action() const;
    // The preset to store, or nothing when it equals the stored one.
    std::optional<WatchAction> change(const WatchAction &stored) const;
};

/*
 * Turns a stored watch action into plain editable fields and back again. load() spreads the stored
 * variant over the fields, action() packs the fields used by the current kind into a new variant,
 * and change() compares that result with the stored one to tell the caller whether there is
 * anything to write. The free functions tie each kind to a fixed string and find it again from
 * that string.
 */
#include "ui/settings/WatchPresetEditor.h"

#include "services/Localization.h"
#include "services/Overloaded.h"

#include <cmath>

QList<PresetKind> allPresetKinds()
{
    return {PresetKind::remux, PresetKind::ratio, PresetKind::cap};
}

QString rawValue(PresetKind kind)
{
    switch (kind) {
    case PresetKind::remux:
        return QStringLiteral("无损直通");
    case PresetKind::ratio:
        return QStringLiteral("按比例压缩");
    case PresetKind::cap:
        return QStringLiteral("限制体积上限");
    }
    return {};
}

QString title(PresetKind kind)
{
    return localized(rawValue(kind));
}

// Compares with the untranslated string, so text from title() finds its kind only where the
// translation equals the raw value.
std::optional<PresetKind> presetKindFromRawValue(const QString &raw)
{
    for (PresetKind kind : allPresetKinds()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

const QStringList &WatchPresetEditor::containers()
{
    static const QStringList list{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")};
    return list;
}

void WatchPresetEditor::load(const WatchAction &stored)
{
    std::visit(Overloaded{
                   [this](const WatchAction::Remux &remux) {
                       kind = PresetKind::remux;
                       container = remux.container;
                   },
                   [this](const WatchAction::CompressRatio &ratio) {
                       kind = PresetKind::ratio;
                       ratioPercent = ratio.percent;
                       container = ratio.container;
                       targetHeight = ratio.targetHeight;
                   },
                   [this](const WatchAction::CompressCap &cap) {
                       kind = PresetKind::cap;
                       capMB = cap.limitMB;
                       container = cap.container;
                       targetHeight = cap.targetHeight;
                   },
               },
               stored.value);
}

WatchAction WatchPresetEditor::action() const
{
    switch (kind) {
    case PresetKind::remux:
        return WatchAction::remux(container);
    case PresetKind::ratio:
        // The fraction is dropped: 62.9 becomes 62, and change() then finds no difference from a
        // stored 62 with the same container and height.
        return WatchAction::compressRatio(int(std::trunc(ratioPercent)), container, targetHeight);
    case PresetKind::cap:
        return WatchAction::compressCap(capMB, container, targetHeight);
    }
    return WatchAction::remux(container);
}

std::optional<WatchAction> WatchPresetEditor::change(const WatchAction &stored) const
{
    WatchAction edited = action();
    // Whole actions are compared, not fields, so a capMB altered while the kind is ratio does not
    // count as an edit.
    if (edited == stored)
        return std::nullopt;
    return edited;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>

class SettingsStore;

// One first-level folder of the workspace: looked up by name first, found
// again by its inode after the user renamed it.
struct WatchSubdirectory {
    QString name;
    std::optional<std::uint64_t> inode;

    bool operator==(const WatchSubdirectory &) const = default;
};

// The one conversion applied to every stable new file.
struct WatchAction {
    struct Remux {
        QString container;
        bool operator==(const Remux &) const = default;
    };
    struct CompressRatio {
        int percent = 50;
        QString container;
        std::optional<int> targetHeight;
        bool operator==(const CompressRatio &) const = default;
    };
    struct CompressCap {
        double limitMB = 0; // compared as a double: NaN equals nothing
        QString container;
        std::optional<int> targetHeight;
        bool operator==(const CompressCap &) const = default;
    };

    std::variant<Remux, CompressRatio, CompressCap> value;

    static WatchAction remux(QString container) { return {Remux{std::move(container)}}; }
    static WatchAction compressRatio(int percent, QString container, std::optional<int> targetHeight = {})
    {
        return {CompressRatio{percent, std::move(container), targetHeight}};
    }
    static WatchAction compressCap(double limitMB, QString container, std::optional<int> targetHeight = {})
    {
        return {CompressCap{limitMB, std::move(container), targetHeight}};
    }

    const QString &container() const;
    bool isRemux() const { return std::holds_alternative<Remux>(value); }

    // One line in the interface language: "无损直通 → MOV",
    // "压缩到原始体积的 50% → MP4", "压缩到不大于 200 MB → MKV · 1080p".
    QString summary() const;
    // A limit truncated toward zero to a whole number, in ASCII digits.
    static QString wholeMegabytesText(double limitMB);

    bool operator==(const WatchAction &) const = default;
};

// The stored watch-folder setup. A plain value: the manager owns the live
// copy, replaces it on each change and saves it right away.
struct WatchFolderConfig {
    bool isEnabled = false;
    // A workspace record made by WorkspaceBookmark, absent until chosen.
    std::optional<QByteArray> workspaceBookmark;
    std::optional<QString> workspaceDisplayPath;
    std::optional<QString> workspaceVolumeUUID;
    WatchSubdirectory inbox;
    WatchSubdirectory processed;
    WatchSubdirectory output;
    WatchAction preset;
    bool moveSourceAfterSuccess = false;
    QStringList processedKeys; // oldest first
    QStringList failedKeys;    // oldest first

    static const QString storageKey; // "com.klemvo.klemvo.watchFolder.v2"

    // Off, no workspace, "待处理" / "已处理" / "已压缩" looked up now,
    // 50 % to MP4, nothing moved, nothing remembered.
    static WatchFolderConfig defaultConfig();

    // The stored record, or the default when nothing is stored or any part
    // of it cannot be read. Nothing is written back.
    static WatchFolderConfig load(const SettingsStore &defaults);
    void save(SettingsStore &defaults) const;

    // The JSON text stored under the key. Encoding throws for a limit that
    // is not a finite number; decoding throws
    // std::runtime_error (or a json exception) for anything it cannot read.
    QByteArray encoded() const;
    static WatchFolderConfig decoded(const QByteArray &json);

    bool operator==(const WatchFolderConfig &) const = default;
};

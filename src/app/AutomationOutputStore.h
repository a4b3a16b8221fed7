#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// Where the automation actions write their results: one run folder per
// action run (named by a fresh upper-case UUID) under the root
// "KlemvoShortcutsOutput" in the user's own cache folder, which no other
// user can read or pre-create. The result stays for the caller; run folders
// older than an hour go at the next run, except those still being written.
class AutomationOutputStore {
    struct Registry;

public:
    static constexpr qint64 expirySeconds = 3600;
    inline static const QString rootFolderName = QStringLiteral("KlemvoShortcutsOutput");

    // Creating a folder failed; `description` is the user-facing text.
    struct StoreError {
        QString message;
        QString description() const;
    };

    // Keeps a run folder from being purged while its action runs.
    class RunFolder {
    public:
        RunFolder(const RunFolder &) = delete;
        RunFolder &operator=(const RunFolder &) = delete;
        ~RunFolder();
        const QString &folderPath() const { return folder_; }
        // The output file inside the folder; nothing is created there.
        const QString &filePath() const { return file_; }

    private:
        friend class AutomationOutputStore;
        RunFolder(std::shared_ptr<Registry> registry, QString folder, QString file);
        std::shared_ptr<Registry> registry_;
        QString folder_;
        QString file_;
    };

    // The store of the running application, under $XDG_CACHE_HOME/Klemvo.
    static AutomationOutputStore &standard();

    // `parent` holds the root folder.
    explicit AutomationOutputStore(QString parent);

    QString rootPath() const;
    // Creates the root (and its parents) when missing; mode 0700.
    std::optional<StoreError> rootDirectory() const;
    // A new run folder holding nothing yet, and the path of `fileName` in it.
    // Throws nothing; the error says why the folder could not be made.
    std::unique_ptr<RunFolder> makeOutputURL(const QString &fileName, std::optional<StoreError> *error) const;
    // Deletes run folders dated more than an hour before `now` that no
    // action is writing into. Never fails: every error skips an entry or
    // ends the purge.
    void purgeExpired(const QDateTime &now = QDateTime::currentDateTime()) const;

    // Whether a run folder is in use by a running action.
    bool isInUse(const QString &folderPath) const;

private:
    QString parent_;
    std::shared_ptr<Registry> registry_;
};

#pragma once

#include "app/update/UpdateError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class UpdatePrompt;

// What one check found.
struct UpdateCheckResult {
    enum class Outcome { updateAvailable, upToDate, failed };
    Outcome outcome = Outcome::failed;
    QString latestVersion;     // when the feed was read
    QUrl page;                 // when the feed was read
    std::optional<UpdateError> error;
};

// Checks the signed update feed when the user asks, and only then: fetches
// it over HTTPS, verifies its Ed25519 signature against the key built into
// the application, and tells the user whether a newer version exists,
// offering to open its download page. It never downloads or runs anything
// itself. Lives on the main thread.
class UpdateController : public QObject {
    Q_OBJECT
public:
    UpdateController(QUrl feed, QString publicKeyBase64, QString currentVersion,
                     QObject *parent = nullptr);
    ~UpdateController() override;

    // The user-facing side; without one the check only reports through
    // `checkFinished`.
    void setPrompt(std::shared_ptr<UpdatePrompt> prompt);
    // Opens the download page; QDesktopServices by default.
    void setUrlOpener(std::function<bool(const QUrl &)> opener);
    // Tests serve the feed over plain HTTP on a loopback address.
    void allowLoopbackHttpForTesting();

    QUrl feed() const { return feed_; }

    // False while a check is running.
    bool canCheckForUpdates() const;
    // A user-initiated check; does nothing while one is running.
    void checkForUpdates();

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
    void checkFinished(const UpdateCheckResult &result);

private:
    bool addressAllowed(const QUrl &url) const;
    void onReplyFinished();
    void finish(const UpdateCheckResult &result);

    QUrl feed_;
    QString publicKeyBase64_;
    QString currentVersion_;
    bool allowLoopbackHttp_ = false;
    std::shared_ptr<UpdatePrompt> prompt_;
    std::function<bool(const QUrl &)> openUrl_;
    QNetworkAccessManager *network_ = nullptr;
    QPointer<QNetworkReply> reply_;
};

Q_DECLARE_METATYPE(UpdateCheckResult)

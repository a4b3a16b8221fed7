#pragma once

#include <QString>

#include <memory>
#include <optional>

class UpdateController;

// The update configuration of this build: the feed address and the Ed25519
// public key that signs it, both set when the application is built (CMake
// cache variables KLEMVO_UPDATE_FEED_URL and KLEMVO_UPDATE_PUBLIC_KEY).
// Nothing means the entry was not set.
struct UpdateConfiguration {
    std::optional<QString> feed;
    std::optional<QString> publicKey;

    static UpdateConfiguration fromBuild();
};

// The application's one contact with updates. It refuses an incomplete or
// insecure configuration with a text saying why (shown in the settings
// window and the diagnostic report); otherwise it owns the controller that
// checks when the user asks. Exactly one of the two is present.
class AppUpdater {
public:
    // Made on first use, from the build's configuration; safe to ask from
    // any thread. The controller belongs to the main thread.
    static AppUpdater &shared();

    explicit AppUpdater(const UpdateConfiguration &configuration,
                        const QString &currentVersion = applicationVersion());
    ~AppUpdater();
    AppUpdater(const AppUpdater &) = delete;
    AppUpdater &operator=(const AppUpdater &) = delete;

    // Worded in the interface language in force when asked, so a language
    // switch reaches it.
    std::optional<QString> configurationProblem() const;
    // Nothing when there is a configuration problem.
    UpdateController *controller() const { return controller_.get(); }

    // The feed address trimmed at both ends; nothing when unset or blank.
    // The scheme is not checked (the report shows an insecure address too).
    static std::optional<QString> feedURLString(const UpdateConfiguration &configuration);
    static std::optional<QString> feedURLString();

    static QString applicationVersion();

private:
    enum class Problem { none, notConfigured, insecureFeed };
    Problem problem_ = Problem::none;
    QString insecureFeed_;
    std::unique_ptr<UpdateController> controller_;
};

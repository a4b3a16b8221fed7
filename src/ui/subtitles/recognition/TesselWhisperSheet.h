#pragma once

#include "recognition/TranscribeChoice.h"
#include "recognition/TranscribeOptions.h"
#include "sibling/bridge/TesselWhisperClient.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <variant>

class QVBoxLayout;
class SettingsStore;

// The window-modal sheet through which subtitles are generated with the
// sibling application. It has no logic of its own: the owner sets what it
// shows and reacts to the three actions, closing it on `dismiss`. Escape
// and the window's close button do what the visible way out does: cancel a
// running transcription, otherwise dismiss.
class TesselWhisperSheet : public QDialog {
    Q_OBJECT
public:
    struct Checking {
        bool operator==(const Checking &) const = default;
    };
    struct Guidance {
        TesselWhisperClient::CapabilityOutcome outcome = TesselWhisperClient::CapabilityOutcome::notInstalled;
        bool operator==(const Guidance &) const = default;
    };
    struct Options {
        TranscribeOptions options;
        bool operator==(const Options &) const = default;
    };
    // Shared with the owner, who keeps the client alive while it is shown.
    struct Progress {
        QPointer<TesselWhisperClient> client;
        bool operator==(const Progress &) const = default;
    };
    using Content = std::variant<Checking, Guidance, Options, Progress>;

    struct Actions {
        std::function<void()> dismiss;
        std::function<void()> cancel;
        std::function<void(const TranscribeChoice &)> start;
    };

    // Where the sheet reaches outside the window.
    struct Environment {
        // The sibling's product page; an address that does not parse makes
        // "获取 TesselWhisper" do nothing.
        QString productPage;
        std::function<void(const QUrl &)> openUrl;
        SettingsStore *defaults = nullptr;
        // The configured page, the desktop's browser and the user's settings.
        static Environment standard();
    };

    TesselWhisperSheet(Content content, Actions actions, Environment environment = Environment::standard(),
                       QWidget *parent = nullptr);

    const Content &content() const { return content_; }
    void setContent(Content content);

    void reject() override;

private:
    void rebuild();
    void fitHeight();
    QWidget *checkingPage();
    QWidget *guidancePage(TesselWhisperClient::CapabilityOutcome outcome);
    void openProductPage();

    Content content_;
    Actions actions_;
    Environment environment_;
    QVBoxLayout *frame_ = nullptr;
    QWidget *page_ = nullptr;
};

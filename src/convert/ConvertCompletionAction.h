#pragma once

#include "transcode/queue/QueueCompletionAction.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class DesktopServices;
class SettingsStore;

// What happens once the conversions asked for in the convert workspace
// have all finished: nothing, show the finished files in the file manager,
// or open the first one. The choice is stored under
// "convert.completionAction" by its raw value; the queue performs the
// choice stored at the moment its run ends.
class ConvertCompletionAction final : public QueueCompletionAction {
public:
    enum class Kind { none, revealInFileManager, playFirst }; // stored as "none", "revealInFileManager", "playFirst"

    inline static const QString settingKey = QStringLiteral("convert.completionAction");

    // The application's settings when left empty. The outputs are shown
    // through the desktop handed in, the one main() gives the application;
    // with none, nothing is shown.
    ConvertCompletionAction(SettingsStore *defaults, std::shared_ptr<DesktopServices> desktop);

    static const QList<Kind> &allCases();
    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRawValue(const QString &raw);
    static QString title(Kind kind);

    // A missing or unknown stored text reads as none.
    static Kind saved(const SettingsStore &defaults);
    static void setSaved(SettingsStore &defaults, Kind kind);

    // Keeps the outputs that exist now, in order; reveals them all or opens the first.
    static void perform(Kind kind, const QList<QUrl> &outputs, DesktopServices &desktop);

    void performSaved(const QList<QUrl> &outputs) override;

private:
    SettingsStore &defaults_;
    std::shared_ptr<DesktopServices> desktop_;
};

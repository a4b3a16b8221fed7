#pragma once

#include "ui/widgets/CoalescedCall.h"
#include "models/LocalModelCatalogue.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DesktopServices;
class LocalModelStore;
class Prompts;
class QLabel;
class QVBoxLayout;

// The settings group where a user manages the on-device models ahead of
// time: download, cancel, delete after a confirmation, and the disk they
// take. Everything about a model's state comes from the store, so downloads
// started here go on when the window closes and show up everywhere else.
class LocalModelsSettingsSection : public QWidget {
    Q_OBJECT
public:
    // Deletes a model; the message to show when it was refused.
    using Deleter = std::function<std::optional<QString>(LocalModelID)>;

    LocalModelsSettingsSection(LocalModelStore &store, Prompts &prompts, std::shared_ptr<DesktopServices> desktop,
                               Deleter deleter = {}, QWidget *parent = nullptr);

    // Every catalogue file's size on disk, each path once.
    static qint64 totalBytesOnDisk();

    void startDownload(LocalModelID id);
    void askToDelete(LocalModelID id);
    void performDelete(LocalModelID id);
    void revealModelsFolder();

private:
    void rebuild();
    QWidget *makeRow(LocalModelID id);

    LocalModelStore &store_;
    Prompts &prompts_;
    std::shared_ptr<DesktopServices> desktop_;
    Deleter deleter_;
    std::optional<QString> deleteError_;
    // Store signals may arrive inside a click on one of the rebuilt widgets.
    CoalescedCall rebuildSoon_{this, [this] { rebuild(); }};
    QWidget *list_ = nullptr;
    QVBoxLayout *listLayout_ = nullptr;
    QLabel *total_ = nullptr;
    QLabel *deleteErrorLabel_ = nullptr;
};

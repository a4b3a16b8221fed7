#pragma once

#include "ui/widgets/CoalescedCall.h"
#include "models/LocalModelCatalogue.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class DesktopServices;
class LocalModelStore;
class Prompts;
class QLabel;
class QProgressBar;
class QVBoxLayout;

// The settings group where a user manages the on-device models ahead of
// time: download, cancel, delete after a confirmation, and the disk they
// take. Everything about a model's state comes from the store, so downloads
// started here go on when the window closes and show up everywhere else.
// Rows keep their widgets while a download runs, so a press on 取消 lands
// between progress updates; a row is rebuilt only when its state changes.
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
    // What a row's widgets are built for; anything else about the row
    // (progress, bytes, a retry notice) changes in place.
    struct RowShape {
        int kind = -1;
        QString message;
        bool operator==(const RowShape &) const = default;
    };
    struct Row {
        RowShape shape;
        QWidget *widget = nullptr;
        QProgressBar *bar = nullptr;
        QLabel *progressText = nullptr;
    };

    void refresh();
    RowShape shapeOf(LocalModelID id) const;
    Row makeRow(LocalModelID id);
    void showProgress(const Row &row, LocalModelID id);

    LocalModelStore &store_;
    Prompts &prompts_;
    std::shared_ptr<DesktopServices> desktop_;
    Deleter deleter_;
    std::optional<QString> deleteError_;
    // Store signals may arrive inside a click on one of the rows' buttons.
    CoalescedCall rebuildSoon_{this, [this] { refresh(); }};
    std::map<LocalModelID, Row> rows_;
    QWidget *list_ = nullptr;
    QVBoxLayout *listLayout_ = nullptr;
    QLabel *total_ = nullptr;
    QLabel *deleteErrorLabel_ = nullptr;
};

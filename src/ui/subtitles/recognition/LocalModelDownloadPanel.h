#pragma once

#include "ui/widgets/CoalescedCall.h"
#include "models/LocalModelCatalogue.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class LocalModelStore;
class QLabel;
class QProgressBar;
class QVBoxLayout;

// Stands in front of an action that needs on-device models not yet on disk:
// downloads the missing ones through the store one after another, and hands
// back through `onReady` once all are complete, without a further click.
// The downloads belong to the store and outlive the panel.
class LocalModelDownloadPanel : public QWidget {
    Q_OBJECT
public:
    LocalModelDownloadPanel(LocalModelStore &store, QList<LocalModelID> models, QString purpose,
                            QString readyButtonTitle, std::function<void()> onReady, std::function<void()> onCancel,
                            QWidget *parent = nullptr);
    ~LocalModelDownloadPanel() override;

    QString readyButtonLabel() const;
    bool allModelsComplete() const;
    QList<LocalModelID> missingModels() const;
    qint64 missingBytesTotal() const;
    bool isDownloading() const;
    bool isRunning() const { return isRunning_; }

    void startDownloads();
    void cancelDownloads();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct RunToken {
        bool cancelled = false;
    };
    void runFrom(int index, std::shared_ptr<RunToken> token);
    void endRun();
    // Rebuilds the content when what it is made of changed (a model's state,
    // the buttons, the failure line); otherwise moves the bars and texts of
    // the downloading rows in place, so a press on 取消下载 is never lost
    // to a rebuild between its press and its release.
    void refresh();
    void rebuild();
    QString shape() const;
    QWidget *makeRow(LocalModelID id);
    void showProgress(LocalModelID id);

    LocalModelStore &store_;
    const QList<LocalModelID> models_;
    const QString purpose_;
    const QString readyButtonTitle_;
    std::function<void()> onReady_;
    std::function<void()> onCancel_;
    bool isRunning_ = false;
    std::shared_ptr<RunToken> runTask_;
    // Store signals may arrive inside a click on one of the rebuilt widgets.
    CoalescedCall rebuildSoon_{this, [this] { refresh(); }};
    QWidget *content_ = nullptr;
    QString shownShape_;
    struct ProgressParts {
        QProgressBar *bar = nullptr;
        QLabel *text = nullptr;
        QLabel *percent = nullptr;
    };
    std::map<LocalModelID, ProgressParts> progressParts_;
};

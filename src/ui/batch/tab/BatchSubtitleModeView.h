#pragma once

#include "ui/batch/prerun/BatchPreRunCheck.h"
#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/BatchTabSlots.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BatchIntake;
class BatchSubtitleManager;
class BatchTabSession;
class BatchTabState;
class QScrollArea;
class QVBoxLayout;
class SettingsStore;

// The batch subtitles tab over the application's one batch list. Shows the
// classic page (folder card, then the empty state, the scan, its failure or
// the classic panel) or, once there is a list to work on and the guided
// arrangement is chosen, the guided panel; and the pre-run check sheet while
// a burn waits for it. Its state is its session's: a fresh one with every
// tab made, unless the application hands over the session of the tab this
// one replaces (then the sheets that were open open again).
class BatchSubtitleModeView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        SettingsStore *defaults = nullptr; // the standard store when null
        BatchTabSlots sections = BatchTabSlots::standard();
        // The manager's own when unset.
        std::optional<BatchPreRunCheck::Operations> checkOperations;
        // The state to show; a new session over `defaults` and
        // `checkOperations` when null.
        std::shared_ptr<BatchTabSession> session;
    };

    // What takes the place below the folder card on the classic page.
    enum class ClassicContent { emptyState, scanning, scanFailed, panel };

    BatchSubtitleModeView(BatchSubtitleManager &manager, Services services, QWidget *parent = nullptr);
    ~BatchSubtitleModeView() override;

    // A scan has finished with items or a folder (which may hold no video).
    static bool hasListContent(const BatchSubtitleManager &manager, const BatchIntake &intake);

    // What a tab built in this one's place goes on with.
    const std::shared_ptr<BatchTabSession> &session() const { return session_; }
    BatchTabState &state() const;
    BatchPreRunCheck &preRunCheck() const;
    BatchTabContext context() const;
    bool showsGuidedPanel() const { return showsGuided_; }
    ClassicContent classicContent() const { return classicContent_; }
    QDialog *preRunCheckSheet() const { return preRunCheckSheet_; }

private:
    void sync();
    void showClassicPage();
    void syncClassicContent();
    void syncSheet();

    BatchSubtitleManager &manager_;
    Services services_;
    std::shared_ptr<BatchTabSession> session_;
    QVBoxLayout *root_ = nullptr;
    QPointer<QWidget> content_;
    bool showsGuided_ = false;
    bool hadListContent_ = false;
    QVBoxLayout *classicSlot_ = nullptr; // below the folder card, while the classic page shows
    QPointer<QWidget> classicCurrent_;
    ClassicContent classicContent_ = ClassicContent::emptyState;
    QPointer<QDialog> preRunCheckSheet_;
};

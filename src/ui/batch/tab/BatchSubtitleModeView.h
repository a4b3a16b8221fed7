#pragma once

#include "ui/batch/run/BatchPreRunCheck.h"
#include "ui/batch/shared/BatchTabContext.h"
#include "ui/batch/shared/BatchTabSlots.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BatchBusyWatch;
class BatchSubtitleManager;
class BatchTabState;
class QScrollArea;
class QVBoxLayout;
class SettingsStore;

// The batch subtitles tab over the application's one batch list. Shows the
// classic page (folder card, then the empty state, the scan, its failure or
// the classic panel) or, once there is a list to work on and the guided
// arrangement is chosen, the guided panel; and the pre-run check sheet while
// a burn waits for it. Its state starts afresh with every tab made.
class BatchSubtitleModeView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        SettingsStore *defaults = nullptr; // the standard store when null
        BatchTabSlots sections = BatchTabSlots::standard();
        // The manager's own when unset.
        std::optional<BatchPreRunCheck::Operations> checkOperations;
    };

    // What takes the place below the folder card on the classic page.
    enum class ClassicContent { emptyState, scanning, scanFailed, panel };

    BatchSubtitleModeView(BatchSubtitleManager &manager, Services services, QWidget *parent = nullptr);
    ~BatchSubtitleModeView() override;

    // A scan has finished with items or a folder (which may hold no video).
    static bool hasListContent(const BatchSubtitleManager &manager);

    BatchTabState &state() const { return *state_; }
    BatchPreRunCheck &check() const { return *check_; }
    BatchTabContext context() const;
    bool showsGuidedPanel() const { return showsGuided_; }
    ClassicContent classicContent() const { return classicContent_; }
    QDialog *preRunSheet() const { return sheet_; }

private:
    void sync();
    void showClassicPage();
    void syncClassicContent();
    void syncSheet();

    BatchSubtitleManager &manager_;
    Services services_;
    std::unique_ptr<BatchTabState> state_;
    std::unique_ptr<BatchBusyWatch> busy_;
    std::unique_ptr<BatchPreRunCheck> check_;
    QVBoxLayout *root_ = nullptr;
    QPointer<QWidget> content_;
    bool showsGuided_ = false;
    bool hadListContent_ = false;
    QVBoxLayout *classicSlot_ = nullptr; // below the folder card, while the classic page shows
    QPointer<QWidget> classicCurrent_;
    ClassicContent classicContent_ = ClassicContent::emptyState;
    QPointer<QDialog> sheet_;
};

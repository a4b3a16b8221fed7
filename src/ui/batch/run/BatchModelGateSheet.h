#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/BatchTabState.h"

#include <QDialog>
#include <QUuid>

class LocalModelDownloadPanel;
class LocalModelStore;

// The window-modal sheet of one model gate: downloads the gate's models,
// then clears the gate, reloads the on-device recognition options and runs
// the held-back action by itself. "取消" and any other way of closing it
// clear the gate and run nothing.
class BatchModelGateSheet final : public QDialog {
    Q_OBJECT
public:
    BatchModelGateSheet(BatchTabContext context, BatchTabState::ModelGate gate, LocalModelStore &models,
                        QWidget *parent = nullptr);

    QUuid gateID() const { return gate_.id; }
    LocalModelDownloadPanel *panel() const { return panel_; }
    // Closes the sheet without touching the gate (it was already replaced).
    void dismissQuietly();

    void done(int result) override;

private:
    void ready();

    BatchTabContext context_;
    BatchTabState::ModelGate gate_;
    LocalModelDownloadPanel *panel_ = nullptr;
    bool quiet_ = false;
};

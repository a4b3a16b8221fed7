#pragma once

#include "app/ImportDialogs.h"

#include <QFileDialog>
#include <QPointer>

class QCheckBox;

// The import dialog: files, and with multiple selection folders too, picked
// together in one list, with the "包含子文件夹" checkbox below.
class ImportFileDialog final : public QFileDialog {
    Q_OBJECT
public:
    explicit ImportFileDialog(const OpenPanelRequest &request, QWidget *parent = nullptr);

    // What was chosen, once accepted.
    OpenPanelResult openPanelResult() const;
    QCheckBox *includeSubfoldersBox() const { return includeSubfolders_; }

    void accept() override;

private:
    bool allowsFolders_ = false;
    QCheckBox *includeSubfolders_ = nullptr;
    QStringList chosen_;
};

// Runs ImportFileDialog modally over `parent`.
class ImportFileDialogPresenter final : public OpenPanelPresenting {
public:
    explicit ImportFileDialogPresenter(QWidget *parent = nullptr);
    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &request) override;

private:
    QPointer<QWidget> parent_;
};

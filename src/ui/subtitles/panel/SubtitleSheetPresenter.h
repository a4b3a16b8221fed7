#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// The sheets and alerts one subtitle panel has on screen, each under a key:
// what the panel state asks for is opened once and closed again when it no
// longer asks. The sections make their own sheets over `owner` and hand
// them here. Main thread only.
class SubtitleSheetPresenter final : public QObject {
    Q_OBJECT
public:
    explicit SubtitleSheetPresenter(QWidget &owner);

    QWidget &owner() const { return owner_; }
    bool isPresented(const QString &key) const;
    // The sheet on screen under `key`, or none.
    QDialog *presented(const QString &key) const;
    void closePresented(const QString &key);
    // Keeps `sheet` under `key`; its closing calls `closed`.
    void trackSheet(const QString &key, QDialog *sheet, std::function<void()> closed);
    // Takes the sheet under `key` out of sight of this presenter: its
    // closing calls nothing any more.
    QPointer<QDialog> release(const QString &key);
    // Opens the sheet `make` builds when `wanted` and none is on screen;
    // closes the one on screen when no longer wanted.
    void follow(const QString &key, bool wanted, const std::function<QDialog *()> &make,
                std::function<void()> closed);

private:
    QWidget &owner_;
    QHash<QString, QPointer<QDialog>> presented_;
};

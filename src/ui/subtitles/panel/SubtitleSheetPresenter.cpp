/*
 * Keeps at most one current dialog per key and runs a callback when a tracked dialog finishes.
 * Callers normally go through follow, which compares the wish with what is visible and then opens
 * or closes. The map holds guarded pointers, so a dialog deleted elsewhere reads as none.
 */
#include "ui/subtitles/panel/SubtitleSheetPresenter.h"

#include <QDialog>
#include <QWidget>

SubtitleSheetPresenter::SubtitleSheetPresenter(QWidget &owner) : QObject(&owner), owner_(owner) {}

bool SubtitleSheetPresenter::isPresented(const QString &key) const
{
    const QPointer<QDialog> sheet = presented_.value(key);
    return sheet && sheet->isVisible();
}

QDialog *SubtitleSheetPresenter::presented(const QString &key) const
{
    return presented_.value(key);
}

void SubtitleSheetPresenter::closePresented(const QString &key)
{
    // Taken out before done(), whose finished signal still runs `closed`; by then the key is
    // already free.
    if (QPointer<QDialog> sheet = presented_.take(key))
        sheet->done(QDialog::Rejected);
}

void SubtitleSheetPresenter::trackSheet(const QString &key, QDialog *sheet, std::function<void()> closed)
{
    presented_.insert(key, sheet);
    connect(sheet, &QDialog::finished, this, [this, key, sheet, closed = std::move(closed)] {
        // A newer sheet may already hold the key, and it must stay.
        if (presented_.value(key) == sheet)
            presented_.remove(key);
        if (closed)
            closed();
    });
}

QPointer<QDialog> SubtitleSheetPresenter::release(const QString &key)
{
    QPointer<QDialog> sheet = presented_.take(key);
    // Drops the finished connection, so `closed` will not run; the caller now looks after the
    // dialog.
    if (sheet)
        sheet->disconnect(this);
    return sheet;
}

void SubtitleSheetPresenter::follow(const QString &key, bool wanted, const std::function<QDialog *()> &make,
                                    std::function<void()> closed)
{
    if (wanted && !isPresented(key)) {
        // `make` may return null, and then nothing is tracked and a later call tries again.
        if (QDialog *sheet = make())
            trackSheet(key, sheet, std::move(closed));
    } else if (!wanted && isPresented(key)) {
        closePresented(key);
    }
}

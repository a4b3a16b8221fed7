#pragma once

#include "sibling/bridge/SiblingLauncher.h"
#include "sibling/bridge/TesselWhisperDetector.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPixmap>
#include <QSaveFile>
#include <QTest>
#include <QUrlQuery>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>

namespace sheettest {

// The visible child of that name, or null.
template <typename T> T *named(QWidget &root, const char *name)
{
    for (T *candidate : root.findChildren<T *>(QString::fromLatin1(name)))
        if (candidate->isVisibleTo(&root))
            return candidate;
    return nullptr;
}

inline QString labelText(QWidget &root, const char *name)
{
    QLabel *label = named<QLabel>(root, name);
    return label ? label->text() : QString();
}

// Ends every sheet a test left open, so none outlives the window it was
// opened over.
inline void rejectOpenDialogs()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
}

// The bound only catches a hang.
inline bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 60000); }

// Saves what the widget shows beside the other test pictures.
inline bool screenshot(QWidget &widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
    return widget.grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/") + name + QStringLiteral(".png"));
}

// What is drawn wrong in a sheet, one line each: a visible label, button or
// field that sticks out of the sheet, one that covers another, a one-line
// label or a button narrower than its text, a wrapping label shorter than
// its lines. Empty when everything is drawn where it fits. Shortened labels
// (the elided ones) and pictures are left alone.
inline QStringList layoutFaults(QWidget &sheet)
{
    QList<QWidget *> leaves;
    for (QWidget *widget : sheet.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&sheet) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)
            || qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget))
            leaves.append(widget);
    }
    const auto name = [](const QWidget *widget) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        return QStringLiteral("%1 %2 \"%3\"")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(24));
    };
    const auto rectIn = [&sheet](const QWidget *widget) {
        return QRect(widget->mapTo(&sheet, QPoint(0, 0)), widget->size());
    };
    QStringList faults;
    const QRect inside = sheet.rect();
    for (QWidget *widget : leaves) {
        const QRect box = rectIn(widget);
        if (!inside.contains(box))
            faults << name(widget) + QStringLiteral(" sticks out");
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->pixmap().isNull()
            && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                if (label->height() < label->heightForWidth(label->width()))
                    faults << name(widget) + QStringLiteral(" is cut at the bottom");
            } else if (label->width() < label->sizeHint().width() || label->height() < label->fontMetrics().height()) {
                faults << name(widget) + QStringLiteral(" is cut (%1 of %2 wide)").arg(label->width()).arg(label->sizeHint().width());
            }
        }
        if (const auto *button = qobject_cast<const QPushButton *>(widget);
            button && !button->text().isEmpty() && button->width() < button->minimumSizeHint().width())
            faults << name(widget) + QStringLiteral(" is cut");
    }
    for (qsizetype i = 0; i < leaves.size(); ++i)
        for (qsizetype j = i + 1; j < leaves.size(); ++j) {
            if (leaves[i]->isAncestorOf(leaves[j]) || leaves[j]->isAncestorOf(leaves[i]))
                continue;
            // A line may touch the next; only a real overlap counts.
            const QRect overlap = rectIn(leaves[i]).intersected(rectIn(leaves[j]));
            if (overlap.width() > 1 && overlap.height() > 1)
                faults << name(leaves[i]) + QStringLiteral(" covers ") + name(leaves[j]);
        }
    return faults;
}

// The colour a label's text is drawn in.
inline QColor textColor(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

// The colour of a symbol label: its most opaque pixel.
inline QColor symbolColor(const QLabel *label)
{
    const QImage image = label->pixmap().toImage();
    QColor best;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); !best.isValid() || pixel.alpha() > best.alpha())
                best = pixel;
    best.setAlpha(255);
    return best;
}

// A key pressed where the user's keys go: the focused widget of the
// window, or the window itself.
inline void press(QWidget &window, Qt::Key key)
{
    QWidget *target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, key);
}

// Stands in for the sibling application: takes the launch address and lets
// the test answer through the job folder, as the sibling would, one record
// at a time.
class ScriptedSibling final : public SiblingLauncher {
public:
    bool open(const QUrl &address) override
    {
        const QUrlQuery query(address);
        std::lock_guard lock(mutex_);
        dir_ = query.queryItemValue(QStringLiteral("dir"), QUrl::FullyDecoded);
        jobID_ = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        return true;
    }

    bool launched() const
    {
        std::lock_guard lock(mutex_);
        return !jobID_.isEmpty();
    }

    QString jobDir() const
    {
        std::lock_guard lock(mutex_);
        return dir_;
    }

    void progress(const char *phase, double fraction, const std::optional<QString> &message = std::nullopt)
    {
        nlohmann::json record{{"phase", phase},
                              {"fraction", fraction},
                              {"updatedAt", QDateTime::currentMSecsSinceEpoch() / 1000.0}};
        if (message)
            record["message"] = message->toStdString();
        write(TesselWhisperDetector::progressFileName, record);
    }

    void result(nlohmann::json record) { write(TesselWhisperDetector::resultFileName, std::move(record)); }

    bool cancelAsked() const
    {
        return QFile::exists(QDir(jobDir()).filePath(QString::fromLatin1(TesselWhisperDetector::cancelFileName)));
    }

    // Ready for the next job.
    void reset()
    {
        std::lock_guard lock(mutex_);
        dir_.clear();
        jobID_.clear();
    }

private:
    void write(const char *name, nlohmann::json record)
    {
        QString dir;
        {
            std::lock_guard lock(mutex_);
            record["jobID"] = jobID_.toStdString();
            dir = dir_;
        }
        record["contractVersion"] = 1;
        QSaveFile file(QDir(dir).filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::fromStdString(record.dump()));
            file.commit();
        }
    }

    mutable std::mutex mutex_;
    QString dir_;
    QString jobID_;
};

} // namespace sheettest

#pragma once

#include "media/MediaItem.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class PlaybackController;
class QVBoxLayout;

// Stands where the picture would be when the shared player cannot show a
// file: the proxy being made (spinner or progress), the proxy failed (the
// message, retry, open in the default player) or no preview possible.
class UnsupportedPreviewNotice : public QWidget {
    Q_OBJECT
public:
    enum class Form { preparing, failed, unsupported };

    UnsupportedPreviewNotice(PlaybackController &controller, MediaItem item, bool compact, QWidget *parent = nullptr);

    Form form() const;
    bool isCompact() const { return compact_; }
    // The proxy's progress while it is being made for this file.
    std::optional<double> preparingProgress() const;
    // "42%" in the user's locale.
    static QString percentText(double fraction, const QLocale &locale);

    void retry();
    void openInDefaultPlayer();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int compactWidth = 220;
    void rebuild();
    void fitContent();

    QPointer<PlaybackController> controller_;
    MediaItem item_;
    bool compact_;
    QWidget *content_ = nullptr;
    QVBoxLayout *outer_ = nullptr;
};

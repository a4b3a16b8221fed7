/*
 * Shows one rendered picture in a fixed-width box, with a source name or a caption under it. New
 * inputs arrive through setInputs, which updates the spinner and the texts at once, but renders
 * only when the widget is visible and the render key differs from the last one. A render skipped
 * while hidden is caught up in showEvent. The box keeps no picture of its own: it reads the
 * owner's image and rectangle while painting, so a new render needs just an update of the box.
 */
#include "ui/batch/style/BatchStyleLivePreview.h"

#include "batch/common/BatchOptions.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ElidedLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int previewWidth = 380;
constexpr double boxHeight = 213.75; // 16:9
constexpr double cornerRadius = 6;

} // namespace

// The rounded well with the picture fitted in and the border over both.
class BatchStyleLivePreview::Box final : public QWidget {
public:
    Box(const BatchStyleLivePreview &owner, QWidget *parent) : QWidget(parent), owner_(owner)
    {
        // 380 × 9 / 16 is 213.75, which a widget's whole-pixel height can't hold, so it is rounded
        // up to 214. Painting still works with 213.75, which keeps the bottom edge inside the
        // widget.
        setFixedSize(previewWidth, int(std::ceil(boxHeight)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &colors = batchstyle::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF bounds(0, 0, previewWidth, boxHeight);
        QPainterPath rounded;
        rounded.addRoundedRect(bounds, cornerRadius, cornerRadius);
        painter.fillPath(rounded, colors.well);
        if (!owner_.rendered().isNull()) {
            painter.save();
            // The clip rounds the corners of a picture that fills the box; the restore drops it
            // again, so the border is drawn unclipped.
            painter.setClipPath(rounded);
            painter.drawImage(owner_.pictureRect(), owner_.rendered());
            painter.restore();
        }
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen is centred on its path, so the path moves in by half a pixel and the
        // stroke covers 0 to 1 instead of being cut at the edge. The radius shrinks by the same
        // half, from 6 to 5.5, to follow the fill's corner.
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    }

private:
    const BatchStyleLivePreview &owner_;
};

BatchStyleLivePreview::BatchStyleLivePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("batchStyleLivePreview"));
    setFixedWidth(previewWidth);
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    QLabel *title = batchstyle::label(localized("实时预览"), 11.5, colors.textSecondary, this, QFont::DemiBold);
    title->setToolTip(markdownText(localized("默认画当前画幅第一个勾选的视频。**点上面列表里的任意一条**可以换成那一条"
                                             "（再点一次松开）；切换横屏/竖屏也会松开")));
    column->addWidget(title);

    box_ = new Box(*this, this);
    box_->setObjectName(QStringLiteral("batchLivePreviewBox"));
    auto *over = new QGridLayout(box_);
    over->setContentsMargins(0, 0, 0, 0);
    spinner_ = new BusySpinner(colors.textSecondary, 16, box_);
    spinner_->setObjectName(QStringLiteral("batchLivePreviewSpinner"));
    over->addWidget(spinner_, 0, 0, Qt::AlignCenter);
    spinner_->hide();
    column->addWidget(box_);

    sourceName_ = new ElidedLabel({}, this, Qt::ElideMiddle);
    sourceName_->setObjectName(QStringLiteral("batchLivePreviewSourceName"));
    sourceName_->setFont(viewstyle::systemFont(10));
    sourceName_->setTextColor(colors.textQuaternary);
    column->addWidget(sourceName_);
    caption_ = batchstyle::label({}, 10, colors.textQuaternary, this);
    caption_->setObjectName(QStringLiteral("batchLivePreviewCaption"));
    caption_->setWordWrap(true);
    column->addWidget(caption_);
    sampleNote_ = batchstyle::label(localized("字为示例（真实字幕还没准备好）"), 10, colors.textQuaternary, this);
    sampleNote_->setObjectName(QStringLiteral("batchLivePreviewSampleNote"));
    column->addWidget(sampleNote_);
    syncCaption();
}

void BatchStyleLivePreview::setInputs(const BatchLivePreviewPicture::Inputs &inputs, bool isLoadingFrame)
{
    inputs_ = inputs;
    spinner_->setVisible(isLoadingFrame);
    syncCaption();
    renderIfChanged();
}

QRectF BatchStyleLivePreview::pictureRect() const
{
    if (rendered_.isNull())
        return {};
    // A 1080 × 1920 picture, for example, is limited by the height: it becomes about 120.2 ×
    // 213.75 and sits at x ≈ 129.9, y = 0.
    const QSizeF fitted = QSizeF(rendered_.size()).scaled(QSizeF(previewWidth, boxHeight), Qt::KeepAspectRatio);
    return {(previewWidth - fitted.width()) / 2, (boxHeight - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void BatchStyleLivePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt marks a widget visible before it sends the show event, so the visibility check in
    // renderIfChanged already passes here.
    renderIfChanged();
}

void BatchStyleLivePreview::renderIfChanged()
{
    // Drawn for the screen only: a hidden preview renders when it shows.
    if (!isVisible())
        return;
    const QString key = BatchLivePreviewPicture::renderKey(inputs_);
    // The flag is needed beside the key: renderedKey_ starts empty, so an empty first key would
    // otherwise count as already rendered.
    if (hasRendered_ && key == renderedKey_)
        return;
    rendered_ = BatchLivePreviewPicture::render(inputs_);
    renderedKey_ = key;
    hasRendered_ = true;
    box_->update();
}

void BatchStyleLivePreview::syncCaption()
{
    const std::optional<BatchLivePreviewPicture::Source> &source = inputs_.source;
    // Name and caption exclude each other: a named source shows its name, a missing or unnamed one
    // shows the caption. When named, the caption keeps its old text but is hidden.
    const bool named = source && source->sourceName;
    sourceName_->setVisible(named);
    sourceName_->setText(named ? *source->sourceName : QString());
    if (!source)
        caption_->setText(localized("正在准备预览…"));
    else if (!named)
        caption_->setText(localizedFormat("勾选项里没有%1$@素材，这里画的是占位底板——字号和位置照样看得准，画面内容不代表成品。",
                                          {batchOptionTitle(source->orientation)}));
    caption_->setVisible(!named);
    sampleNote_->setVisible(source && source->textIsSample);
}

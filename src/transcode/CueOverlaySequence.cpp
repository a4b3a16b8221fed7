/*
 * Turns the cue layers of a subtitle rendering into a timed list of still images for ffmpeg's
 * concat demuxer. Planning works in whole microseconds: the layers' ink rectangles give the shared
 * band, cue starts and ends cut the timeline into stretches, and stretches showing the same layers
 * share an image. The images hold only layer indices, so composing and writing them needs the same
 * rendering that was planned.
 */
#include "transcode/CueOverlaySequence.h"

#include "services/Localization.h"
#include "transcode/SubtitleBurnRenderer.h"
#include "media/TranscodeError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

#include <atomic>
#include <cmath>

namespace {

// Rounds to the nearest microsecond so that times compare exactly as integers: 1.2345678 s becomes
// 1234568.
qint64 micros(double seconds)
{
    return std::llround(seconds * 1'000'000.0);
}

// Integer division and remainder keep all six decimals: 1500000 gives "1.500000" and 40 gives
// "0.000040". The value must not be negative, or the remainder would print a minus sign of its
// own.
QString microsText(qint64 value)
{
    return QString::asprintf("%lld.%06lld", value / 1'000'000, value % 1'000'000);
}

} // namespace

// Gives one rectangle per layer in layer order, because plan pairs the two lists by index.
QList<QRect> CueOverlaySequence::inkRects(const SubtitleVideoComposition &rendering)
{
    QList<QRect> rects;
    rects.reserve(rendering.layers.size());
    for (const SubtitleVideoComposition::CueLayer &layer : rendering.layers)
        rects << SubtitleBurnRenderer::cueInkBounds(layer.text, rendering.font, rendering.emphasis,
                                                    rendering.textWidth, rendering.margin)
                     .translated(layer.frame.topLeft());
    return rects;
}

CueOverlaySequence CueOverlaySequence::plan(const SubtitleVideoComposition &rendering, double duration)
{
    return plan(rendering, duration, inkRects(rendering));
}

CueOverlaySequence CueOverlaySequence::plan(const SubtitleVideoComposition &rendering, double duration,
                                            const QList<QRect> &inkRects)
{
    CueOverlaySequence sequence;
    // The clear image goes in before the early return below, so isEmpty() also holds for a plan
    // without cues.
    sequence.images_.append(QList<qsizetype>{});
    const qint64 end = micros(duration);
    const QRect picture(QPoint(0, 0), rendering.renderSize);
    QList<qsizetype> shownLayers;
    for (qsizetype layer = 0; layer < rendering.layers.size() && layer < inkRects.size(); ++layer) {
        // Ink outside the picture must not widen the band, and a layer lying wholly outside drops
        // out.
        const QRect ink = inkRects.at(layer).intersected(picture);
        if (ink.isEmpty())
            continue;
        shownLayers << layer;
        sequence.band_ = sequence.band_.united(ink);
    }
    if (shownLayers.isEmpty() || end <= 0) {
        // A timeline of no length may already have gathered a band from its layers.
        sequence.band_ = QRect();
        return sequence;
    }

    // With 0 and the end always present, the entries cover the whole timeline. Cues 1–4 s and 3–12
    // s in a 10 s timeline give the boundaries 0, 1, 3, 4 and 10 s.
    QList<qint64> boundaries{0, end};
    for (qsizetype layer : shownLayers) {
        const SubtitleVideoComposition::CueLayer &cue = rendering.layers.at(layer);
        boundaries << std::clamp<qint64>(micros(cue.start), 0, end) << std::clamp<qint64>(micros(cue.end), 0, end);
    }
    std::sort(boundaries.begin(), boundaries.end());
    // Repeated times would make stretches of zero length; std::unique finds them only in sorted
    // order.
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());

    // The keys list layers in ascending order, so the same set of cues finds the same image again.
    // The clear image is entered first and serves all gaps.
    QHash<QList<qsizetype>, qsizetype> imageOf{{QList<qsizetype>{}, 0}};
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        const qint64 from = boundaries.at(i);
        const qint64 to = boundaries.at(i + 1);
        QList<qsizetype> shown;
        for (qsizetype layer : shownLayers) {
            const auto &cue = rendering.layers.at(layer);
            // The end is exclusive: a cue ending at 4 s is absent from the stretch starting there.
            // Testing the stretch's start is enough, since no shown layer's cue starts or ends
            // inside a stretch.
            if (micros(cue.start) <= from && micros(cue.end) > from)
                shown << layer;
        }
        auto found = imageOf.constFind(shown);
        qsizetype image = 0;
        if (found == imageOf.constEnd()) {
            image = sequence.images_.size();
            sequence.images_.append(shown);
            imageOf.insert(shown, image);
        } else {
            image = *found;
        }
        // A cue of zero length adds a boundary without changing what is shown; the two stretches
        // around it become one entry.
        if (!sequence.entries_.isEmpty() && sequence.entries_.last().image == image)
            sequence.entries_.last().endMicros = to;
        else
            sequence.entries_.append({image, from, to});
    }
    return sequence;
}

QString CueOverlaySequence::imageFileName(qsizetype image)
{
    return QStringLiteral("cue-%1.png").arg(image, 5, 10, QLatin1Char('0'));
}

QString CueOverlaySequence::concatList() const
{
    QString text = QStringLiteral("ffconcat version 1.0\n");
    for (const Entry &entry : entries_) {
        // The bare name works because the concat demuxer resolves it against the list's own
        // folder, where write() puts the images.
        text += QStringLiteral("file '%1'\n").arg(imageFileName(entry.image));
        text += QStringLiteral("option framerate 1000000\n");
        text += QStringLiteral("duration %1\n").arg(microsText(entry.endMicros - entry.startMicros));
    }
    // The overlay lets the picture through untouched once this sequence has
    // ended, and a sequence that ends sooner than the picture would drop the
    // last image early; one more frame of the last image at the timeline's
    // end keeps it alive past every picture, which all start before the end.
    if (!entries_.isEmpty()) {
        text += QStringLiteral("file '%1'\n").arg(imageFileName(entries_.last().image));
        text += QStringLiteral("option framerate 1000000\n");
        text += QStringLiteral("duration 0.000001\n");
    }
    return text;
}

QImage CueOverlaySequence::composeImage(const SubtitleVideoComposition &rendering, qsizetype image) const
{
    // A new QImage holds undefined pixels, hence the fill before painting.
    QImage composed(band_.size(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    // Later layers paint over earlier ones. Positions move from frame to band coordinates: a layer
    // at (100, 900) with the band at (80, 880) is drawn at (20, 20).
    for (qsizetype layer : images_.at(image))
        painter.drawImage(rendering.layers.at(layer).frame.topLeft() - band_.topLeft(), rendering.layerImage(layer));
    return composed;
}

QString CueOverlaySequence::write(const SubtitleVideoComposition &rendering, const QString &folder) const
{
    QList<qsizetype> indices;
    for (qsizetype image = 0; image < images_.size(); ++image)
        indices << image;
    // Several pool threads may set this at once; blockingMap returns after all images are done, so
    // reading it afterwards sees their outcome.
    std::atomic<bool> failed{false};
    QtConcurrent::blockingMap(indices, [&](qsizetype image) {
        // Fast zlib level: the images are mostly clear and read once.
        if (!composeImage(rendering, image).save(QDir(folder).filePath(imageFileName(image)), "PNG", 80))
            failed = true;
    });
    const QString listPath = QDir(folder).filePath(QStringLiteral("cues.ffconcat"));
    QFile list(listPath);
    // The flush brings out a write error, such as a full disk, while it can still be reported.
    if (failed || !list.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || list.write(concatList().toUtf8()) < 0 || !list.flush())
        throw TranscodeError::exportFailed(localized("无法写入字幕图像的临时文件"));
    return listPath;
}

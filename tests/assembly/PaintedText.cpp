/*
 * Finds texts that a widget paints itself and that come out cut, shortened or on top of each
 * other. The widget is rendered into a paint device whose engine drops all drawing but text and
 * records each text with its ink rectangle and clip in device coordinates. `paintedTextFaults`
 * then holds every record against the widget's bounds and its clip, looks for an ellipsis in the
 * program's own words, and compares the records in pairs. The program's words come from the
 * translation tables, read once at the first need.
 */
#include "PaintedText.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>

namespace {

// Rounding of text advances and of fractional layouts.
constexpr double inkSlack = 1;

// Keeps the texts and nothing else; every other drawing is dropped.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating some of them with other drawing calls.
    explicit RecordingEngine(const QPaintDevice *device)
        : QPaintEngine(QPaintEngine::AllFeatures), device_(device)
    {
    }

    // QPainter does not start on an engine whose `begin` returns false.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Nothing is tracked here; `drawTextItem` asks the painter for its transform and clip when it
    // needs them.
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        QPainter *p = painter();
        // Measured for this device, so that a font sized in points gets the widget's resolution.
        const QFontMetricsF metrics(item.font(), device_);
        const QRectF tight = metrics.tightBoundingRect(text).translated(origin);
        // Map to device coordinates, where the widget's bounds are.
        const QTransform toDevice = p->combinedTransform();
        PaintedText recorded{text, item.font(), toDevice.mapRect(tight), {}, p->hasClipping()};
        // The painter gives its clip in logical coordinates, so it takes the same mapping as the
        // ink. Without clipping the path stays empty and is not read.
        if (recorded.clipped)
            recorded.clip = toDevice.map(p->clipPath());
        texts.append(recorded);
    }

    QList<PaintedText> texts;

private:
    const QPaintDevice *device_;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(QSize size, int dpiX, int dpiY) : size_(size), dpiX_(dpiX), dpiY_(dpiY), engine_(this) {}
    ~RecordingDevice() override = default;

    // The method is const but hands out a writable engine, which is why `engine_` is mutable.
    QPaintEngine *paintEngine() const override { return &engine_; }
    QList<PaintedText> texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // An inch is 25.4 mm, kept in whole numbers: 960 px at 96 dpi give 960 × 254 / 960 =
            // 254 mm.
            return size_.width() * 254 / (10 * dpiX_);
        case PdmHeightMM:
            return size_.height() * 254 / (10 * dpiY_);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return dpiX_;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpiY_;
        case PdmDevicePixelRatio:
            // With a ratio of 1, device coordinates are the widget's own, and ink can be compared
            // with `widget.size()` directly.
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
    int dpiX_;
    int dpiY_;
    mutable RecordingEngine engine_;
};

// Every text of the program in every language, as the translation tables
// hold them, each up to its first placeholder.
const QStringList &programTexts()
{
    static const QStringList texts = [] {
        QStringList found;
        for (const char *table : {"klemvo_en.ts", "klemvo_zh_Hant.ts"}) {
            QFile file(QStringLiteral(KLEMVO_TRANSLATIONS_DIR "/") + QString::fromLatin1(table));
            // A table that does not open is skipped; with neither, only cut figures are still
            // recognised as shortened.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader xml(&file);
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement()
                    || (xml.name() != QLatin1String("source") && xml.name() != QLatin1String("translation")))
                    continue;
                QString text = xml.readElementText();
                // Both forms of a counted text.
                if (text.startsWith(QLatin1String("{%")) && text.endsWith(QLatin1Char('}')))
                    text = text.mid(text.indexOf(QLatin1Char('|')) + 1).chopped(1);
                // "{%1|1 file|%1 files}" arrives here as "1 file|%1 files" and splits into its two
                // forms. The second starts with its placeholder, is cut to nothing and is left
                // out.
                for (QString piece : text.split(QLatin1Char('|'))) {
                    if (const qsizetype placeholder = piece.indexOf(QLatin1Char('%')); placeholder >= 0)
                        piece.truncate(placeholder);
                    if (!piece.trimmed().isEmpty())
                        found << piece;
                }
            }
        }
        return found;
    }();
    return texts;
}

// An ellipsis where the program's own words or a number were cut. Outside
// text (a cue, a file name) may give way on purpose.
bool isShortenedProgramText(const QString &text)
{
    const qsizetype ellipsis = text.indexOf(QChar(0x2026));
    if (ellipsis < 0)
        return false;
    const QString kept = text.left(ellipsis).trimmed();
    if (kept.isEmpty())
        return false;
    // A text of ours that ends in an ellipsis of its own ("平移时间…").
    if (programTexts().contains(text.trimmed()))
        return false;
    // Figures are in no table, so they are known by their characters: "12:3…" keeps "12:3" and
    // counts as cut.
    static const QRegularExpression figures(QStringLiteral("^[0-9:.,/ →-]+$"));
    if (figures.match(kept).hasMatch())
        return true;
    // "Export…" keeps "Export", which begins the longer "Export settings", so it is a cut text. A
    // known text equal to the kept part proves nothing, hence the size test.
    for (const QString &known : programTexts())
        if (known.size() > kept.size() && known.startsWith(kept))
            return true;
    return false;
}

QString describePaintedWidget(const QWidget &widget)
{
    QString kind = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        kind += QLatin1Char('#') + widget.objectName();
    return kind;
}

QString size(const QRectF &rect)
{
    return QStringLiteral("%1×%2").arg(qRound(rect.width())).arg(qRound(rect.height()));
}

} // namespace

QList<PaintedText> paintedTexts(QWidget &widget)
{
    RecordingDevice device(widget.size(), widget.logicalDpiX(), widget.logicalDpiY());
    // Empty render flags leave out the child widgets, so the texts found are this widget's own;
    // `cutTexts` visits the children separately.
    widget.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.texts();
}

QStringList paintedTextFaults(QWidget &widget, bool scrollsVertically)
{
    QStringList faults;
    const QList<PaintedText> texts = paintedTexts(widget);
    QRectF bounds(QPointF(0, 0), QSizeF(widget.size()));
    // Rows may be scrolled partly out above and below, so only the sides can cut a text here. The
    // clip is opened in the same way further down.
    if (scrollsVertically)
        bounds.setTop(-1e9), bounds.setBottom(1e9);
    bounds.adjust(-inkSlack, -inkSlack, inkSlack, inkSlack);
    for (const PaintedText &painted : texts) {
        QRectF shown = painted.ink & bounds;
        if (painted.clipped) {
            QRectF clip = painted.clip.boundingRect().adjusted(-inkSlack, -inkSlack, inkSlack, inkSlack);
            if (scrollsVertically)
                clip.setTop(std::min(clip.top(), -1e9)), clip.setBottom(std::max(clip.bottom(), 1e9));
            shown &= clip;
        }
        // The slack counts twice, in the widened bounds and again here. Ink 50 wide that starts at
        // -2 shows 49 and passes; starting at -2.5 it shows 48.5 and is a fault.
        if (shown.width() < painted.ink.width() - inkSlack || shown.height() < painted.ink.height() - inkSlack)
            faults << QStringLiteral("%1: painted «%2» shows %3 of its %4")
                          .arg(describePaintedWidget(widget), painted.text, size(shown), size(painted.ink));
        if (isShortenedProgramText(painted.text))
            faults << QStringLiteral("%1: painted «%2» is shortened").arg(describePaintedWidget(widget), painted.text);
    }
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            if (texts[i].text == texts[j].text)
                continue; // a text drawn twice on purpose (an embossed shadow)
            // Each ink is shrunk by 1 on every side, so neighbours may overlap by 2. Inks at 0–50
            // and 48–90 become 1–49 and 49–89 and pass; a second one starting at 47 is a fault if
            // they also meet vertically.
            const QRectF both = texts[i].ink.adjusted(inkSlack, inkSlack, -inkSlack, -inkSlack)
                & texts[j].ink.adjusted(inkSlack, inkSlack, -inkSlack, -inkSlack);
            if (!both.isEmpty())
                faults << QStringLiteral("%1: painted «%2» runs into «%3»")
                              .arg(describePaintedWidget(widget), texts[i].text, texts[j].text);
        }
    return faults;
}

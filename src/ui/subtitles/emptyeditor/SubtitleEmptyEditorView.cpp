/*
 * Builds, in a single constructor, a still picture of the subtitle editor: a header line, then a
 * left column 320 wide beside a card that takes the remaining width. Small widgets with their own
 * paintEvent draw the buttons, chips, pills, tabs and grey rows, while free functions supply
 * labels, rules, layouts and boxes. Control leaves through three buttons only, whose clicks call
 * the AppState held by reference, so that object must outlive the view. Colours of labels, boxes
 * and veils are picked at construction; the widgets that paint themselves look theirs up at each
 * paint.
 */
#include "ui/subtitles/emptyeditor/SubtitleEmptyEditorView.h"

#include "app/AppState.h"
#include "app/SubtitleCommandStripSettings.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "translation/HyMT2TranslationAdapter.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using viewstyle::systemFont;

// Returns the outline as a path, so that one shape can be filled, stroked and used as a clip
// without the three drifting apart.
QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Without a parent the label belongs to nobody until a layout on a widget takes it in.
QLabel *text(const QString &content, qreal size, QFont::Weight weight, const QColor &colour,
             QWidget *parent = nullptr)
{
    auto *label = new QLabel(content, parent);
    // Plain text keeps a translation that happens to contain angle brackets or an ampersand from
    // being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFont(size, weight));
    viewstyle::setTextColor(label, colour);
    return label;
}

// The pixmap is rendered for the parent's pixel ratio, or for 2.0 when there is no parent to ask.
// The ratio is read once, so the picture is not rendered again if the window later moves to a
// screen with another one.
QLabel *symbol(const QString &name, qreal size, const QColor &colour, QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SymbolIcon::pixmap(name, colour, size, parent ? parent->devicePixelRatioF() : 2.0));
    // Rounded up so a fractional size is not cut: 11.5 gives a 12 by 12 label, 30 stays 30.
    label->setFixedSize(static_cast<int>(std::ceil(size)), static_cast<int>(std::ceil(size)));
    return label;
}

// A one pixel rule. `length` counts only for a vertical rule; a horizontal one takes its width
// from the layout it is put in, which is why callers pass 0 there.
QWidget *line(Qt::Orientation orientation, int length, QWidget *parent = nullptr)
{
    auto *rule = new QWidget(parent);
    if (orientation == Qt::Vertical)
        rule->setFixedSize(1, length);
    else
        rule->setFixedHeight(1);
    viewstyle::setBackground(rule, ThemePalette::current().separator);
    return rule;
}

// Shows `over` at `opacity` by laying the colour behind it over it. An
// opacity effect looks the same but, once parts of the sketch repaint, can
// leave strokes of it undimmed on the rules in between.
class Veil final : public QWidget {
public:
    // The veil becomes a child of `over`, which therefore owns and deletes it. `behind` has to be
    // the colour that really lies behind `over`, or the result is a tint instead of a fade.
    Veil(QWidget *over, const QColor &behind, qreal opacity) : QWidget(over), colour_(behind)
    {
        // The veil carries the share that is to disappear: for an opacity of 0.45 its alpha is
        // 0.55, so a pixel ends up as 0.45 of itself plus 0.55 of the background.
        colour_.setAlphaF(1 - opacity);
        // Lets the pointer through to the widgets beneath; otherwise the veil would be the widget
        // under the cursor in place of the parts it covers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(over->rect());
        // No layout manages the veil, and the size copied above is seldom the final one, so it
        // watches its parent and follows each resize.
        over->installEventFilter(this);
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false passes the event on, so the watched widget still handles its own resize.
        return false;
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour_); }

private:
    // The background colour with its alpha already set to the veil's share.
    QColor colour_;
};

// Added once every child of `widget` is in place, so it covers them all.
void dim(QWidget *widget, const QColor &behind, qreal opacity)
{
    new Veil(widget, behind, opacity);
}

// A header command: symbol and title, 26 high on a bordered control fill.
// Working ones are buttons in the secondary text colour; inactive ones are
// disabled (a disabled widget takes no clicks but shows its tooltip), drawn
// tertiary at 0.45.
class HeaderCommand final : public QAbstractButton {
public:
    HeaderCommand(const QString &icon, const QString &title, bool working, QWidget *parent = nullptr)
        : QAbstractButton(parent), icon_(icon), working_(working)
    {
        // The title must be set before the size is taken, since sizeHint measures text(). The size
        // is then fixed, so a later change of title would not widen the button.
        setText(title);
        setEnabled(working);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFixedSize(sizeHint());
    }

    // Symbol 11.5, gap 6, title, and 20 for 10 of padding on each side. A title 48 wide gives
    // 85.5, rounded up to 86. The font has to be the one paintEvent uses, or the title no longer
    // fits.
    QSize sizeHint() const override
    {
        const QFontMetricsF font(systemFont(11.5, QFont::Medium));
        return QSize(static_cast<int>(std::ceil(11.5 + 6 + font.horizontalAdvance(text()) + 20)), 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!working_)
            painter.setOpacity(0.45);
        // Moving the edges in by half a pixel centres the 1 wide pen inside the widget: the left
        // edge at 0.5 is stroked from 0 to 1. On the bare rect half of the stroke would fall
        // outside and be cut.
        const QPainterPath shape = rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5);
        painter.fillPath(shape, palette.control);
        painter.setPen(QPen(palette.border, 1));
        painter.drawPath(shape);
        const QColor colour = working_ ? palette.textSecondary : palette.textTertiary;
        const QFont font = systemFont(11.5, QFont::Medium);
        const QFontMetricsF metrics(font);
        const double titleWidth = metrics.horizontalAdvance(text());
        // Centres symbol and title as one group. With a title 48 wide in a button of 86 the group
        // is 65.5 wide and starts at 43 - 32.75 = 10.25, putting the title at 27.75. The rect is
        // converted to QRectF first because QRect's own centre is rounded to whole pixels.
        double x = QRectF(rect()).center().x() - (11.5 + 6 + titleWidth) / 2;
        const double centreY = QRectF(rect()).center().y();
        painter.drawPixmap(QPointF(x, centreY - 11.5 / 2), SymbolIcon::pixmap(icon_, colour, 11.5, devicePixelRatioF()));
        x += 11.5 + 6;
        painter.setFont(font);
        painter.setPen(colour);
        // The extra 1 in the width is slack, so rounding in the text layout cannot cost the last
        // glyph its edge.
        painter.drawText(QRectF(x, centreY - metrics.height() / 2, titleWidth + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString icon_;
    // The look follows this flag and not isEnabled(), so calling setEnabled later would change
    // whether clicks arrive but not how the button is drawn.
    bool working_;
};

// "选择视频…": white semibold text on the accent colour.
class AccentButton final : public QAbstractButton {
public:
    explicit AccentButton(const QString &title, QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        const QFontMetricsF font(systemFont(12, QFont::DemiBold));
        // 16 of padding on each side of the title, measured in the same font that paintEvent sets.
        setFixedSize(static_cast<int>(std::ceil(font.horizontalAdvance(title) + 32)), 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(rounded(QRectF(rect()), 8), ThemePalette::current().accent);
        painter.setFont(systemFont(12, QFont::DemiBold));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A playback chip: a symbol or a verbatim text in a 30 × 24 box.
class TransportChip final : public QWidget {
public:
    // `content` is a symbol name when `isSymbol` is true and otherwise the text to draw. The box
    // does not grow with its content, so a text has to be short enough for 30 pixels, as "-3s" is.
    TransportChip(const QString &content, bool isSymbol, QWidget *parent = nullptr)
        : QWidget(parent), content_(content), isSymbol_(isSymbol)
    {
        setFixedSize(30, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5);
        painter.fillPath(shape, palette.control);
        painter.setPen(QPen(palette.border, 1));
        painter.drawPath(shape);
        if (isSymbol_) {
            // The top left corner that centres an 11.5 symbol: in the 30 by 24 box that is (15 -
            // 5.75, 12 - 5.75) = (9.25, 6.25).
            const QPointF origin = QRectF(rect()).center() - QPointF(11.5 / 2, 11.5 / 2);
            painter.drawPixmap(origin, SymbolIcon::pixmap(content_, palette.textTertiary, 11.5, devicePixelRatioF()));
        } else {
            painter.setFont(systemFont(10.5, QFont::DemiBold));
            painter.setPen(palette.textTertiary);
            painter.drawText(rect(), Qt::AlignCenter, content_);
        }
    }

private:
    QString content_;
    bool isSymbol_;
};

// An inactive command-bar item: optional symbol and a title on a control fill.
class StripPill final : public QWidget {
public:
    StripPill(const QString &icon, const QString &title, QWidget *parent = nullptr)
        : QWidget(parent), icon_(icon), title_(title)
    {
        const QFontMetricsF font(systemFont(12));
        // An empty `icon` means no symbol, and then its gap goes too. With a title 50 wide the
        // pill is 11 + 5 + 50 + 18 = 84 wide with a symbol and 68 without.
        const double content = (icon.isEmpty() ? 0 : 11 + 5) + font.horizontalAdvance(title);
        setFixedSize(static_cast<int>(std::ceil(content + 18)), static_cast<int>(std::ceil(font.height() + 8)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(rounded(QRectF(rect()), 5), palette.control);
        // 9 is the left half of the 18 of padding the constructor added; change the two together.
        double x = 9;
        const double centreY = QRectF(rect()).center().y();
        if (!icon_.isEmpty()) {
            painter.drawPixmap(QPointF(x, centreY - 5.5),
                               SymbolIcon::pixmap(icon_, palette.textQuaternary, 11, devicePixelRatioF()));
            x += 11 + 5;
        }
        painter.setFont(systemFont(12));
        painter.setPen(palette.textQuaternary);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

private:
    QString icon_;
    QString title_;
};

// A tab of the command-bar sketch; the first is drawn as the selected one.
class TabSketch final : public QWidget {
public:
    TabSketch(const QString &icon, const QString &title, bool selected, QWidget *parent = nullptr)
        : QWidget(parent), icon_(icon), title_(title), selected_(selected)
    {
        const QFontMetricsF font(titleFont());
        // 12 of padding on each side of symbol, gap and title. A title 60 wide gives 11.5 + 5 + 60
        // + 24 = 100.5, so 101.
        setFixedSize(static_cast<int>(std::ceil(11.5 + 5 + font.horizontalAdvance(title) + 24)), 34);
    }

protected:
    // Used for both measuring and painting, because the selected tab's heavier weight can make its
    // title wider. It reads selected_, which is already initialised when the constructor body
    // calls it.
    QFont titleFont() const { return systemFont(12.5, selected_ ? QFont::DemiBold : QFont::Normal); }
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected_) {
            painter.fillRect(rect(), palette.control);
            // The accent line takes the bottom 2 of the 34 pixels and is painted after the fill,
            // which would otherwise cover it.
            painter.fillRect(QRect(0, height() - 2, width(), 2), palette.accent);
        }
        const QColor colour = selected_ ? palette.textSecondary : palette.textQuaternary;
        const double centreY = QRectF(rect()).center().y();
        painter.drawPixmap(QPointF(12, centreY - 11.5 / 2), SymbolIcon::pixmap(icon_, colour, 11.5, devicePixelRatioF()));
        painter.setFont(titleFont());
        painter.setPen(colour);
        painter.drawText(QRectF(12 + 11.5 + 5, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

private:
    QString icon_;
    QString title_;
    bool selected_;
};

// The three sentence-length tiers, "长" drawn as the chosen one.
class TierSwitchSketch final : public QWidget {
public:
    explicit TierSwitchSketch(QWidget *parent = nullptr)
        : QWidget(parent), tiers_{localized("长"), localized("中"), localized("短")}
    {
        const QFontMetricsF font(systemFont(12));
        double width = 0;
        for (const QString &tier : tiers_)
            width += std::ceil(font.horizontalAdvance(tier) + 20);
        setFixedSize(static_cast<int>(width), static_cast<int>(std::ceil(font.height() + 8)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4.5);
        // Clipping to the outline lets the chosen segment be filled as a plain rectangle and still
        // follow the rounded corners.
        painter.setClipPath(shape);
        const QFontMetricsF font(systemFont(12));
        painter.setFont(systemFont(12));
        double x = 0;
        for (const QString &tier : tiers_) {
            const double width = std::ceil(font.horizontalAdvance(tier) + 20);
            const QRectF segment(x, 0, width, height());
            // The tier is recognised by its translated text, so the three translations have to
            // differ from each other.
            const bool chosen = tier == localized("长");
            if (chosen)
                painter.fillRect(segment, palette.control);
            painter.setPen(chosen ? palette.textSecondary : palette.textQuaternary);
            painter.drawText(segment, Qt::AlignCenter, tier);
            x += width;
        }
        // The clip runs along the middle of the border line, so leaving it on would cut away the
        // outer half of the stroke.
        painter.setClipping(false);
        painter.setPen(QPen(palette.border, 1));
        painter.drawPath(shape);
    }

private:
    QStringList tiers_;
};

// Six grey rows where the cues will be.
class SkeletonRows final : public QWidget {
public:
    explicit SkeletonRows(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor fill = ThemePalette::current().control;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(0.35);
        for (int row = 0; row < 6; ++row) {
            // Rows are 30 apart with the bars centred in them: row 0 has its centre at 15 and its
            // bars from 10.5 to 19.5, row 1 at 45, and so on.
            const double centreY = row * 30 + 15;
            auto bar = [&](double x, double width) {
                painter.fillPath(rounded(QRectF(x, centreY - 4.5, width, 9), 3), fill);
            };
            double x = 10;
            // Number, times and text, placed from the left with gaps of 10: the bars start at 10,
            // 31 and 129. Only the last width varies by row, which makes the rows look like text
            // of different lengths.
            for (double width : {11.0, 88.0, double(SubtitleEmptyEditorView::skeletonRowWidths[row % 6])}) {
                bar(x, width);
                x += width + 10;
            }
            // The trailing cells, right to left: actions, then the counts.
            double right = width() - 10;
            for (int square = 0; square < 5; ++square) {
                // Moves left by a square, draws it, then by the gap. In a widget 600 wide the
                // squares start at 581, 564, 547, 530 and 513.
                right -= 9;
                painter.fillPath(rounded(QRectF(right, centreY - 4.5, 9, 9), 2), fill);
                right -= 8;
            }
            // Starts again from the right edge, past the margin, the 86 wide actions column of the
            // table header and a gap. At 600 wide that is 494, so the two bars start at 462 and
            // 426. If the width of the actions column changes, change the 86 here too.
            right = width() - 10 - 86 - 10;
            for (double width : {32.0, 26.0}) {
                right -= width;
                bar(right, width);
                right -= 10;
            }
        }
    }
};

// With an `owner` the layout is installed on that widget at once. Without one it is loose and has
// to be added to another layout, which then owns it. Margins are cleared because Qt's defaults
// would add to the spacing given here.
QHBoxLayout *row(int spacing, QWidget *owner = nullptr)
{
    auto *layout = owner ? new QHBoxLayout(owner) : new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The vertical counterpart of row, with the same rule of ownership.
QVBoxLayout *column(int spacing, QWidget *owner = nullptr)
{
    auto *layout = owner ? new QVBoxLayout(owner) : new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A panel with 12 of padding, for the outer boxes of the main area.
RoundedBox *card(QWidget *parent)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *box = new RoundedBox(10, palette.panel, palette.separator, parent);
    box->column()->setContentsMargins(12, 12, 12, 12);
    return box;
}

// A sunken box for use inside a card. It sets no margins of its own, so its contents bring theirs
// where they need them.
RoundedBox *well(qreal radius, QWidget *parent)
{
    const ThemePalette &palette = ThemePalette::current();
    return new RoundedBox(radius, palette.well, palette.border, parent);
}

} // namespace

// Everything is built here once and parented to the view, directly or through its children, so Qt
// deletes it along with the view. No later step refreshes texts or colours.
SubtitleEmptyEditorView::SubtitleEmptyEditorView(AppState &app, QWidget *parent)
    : QWidget(parent), app_(app)
{
    setObjectName(QStringLiteral("subtitleEmptyEditor"));
    const ThemePalette &palette = ThemePalette::current();
    QVBoxLayout *root = column(12, this);

    // --- header ---------------------------------------------------------------
    // As the workspace's own line: the summary and the commands wrap as
    // two blocks where the window is too narrow for one line (English), and
    // the window commands on the right wrap among themselves.
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *leftBlock = new QWidget(this);
    auto *leftFlow = new FlowLayout(leftBlock, 6, 6);
    leftFlow->setContentsMargins(0, 0, 0, 0);
    auto *summary = new QWidget(leftBlock);
    QHBoxLayout *summaryRow = row(6, summary);
    summaryRow->addWidget(text(localized("未导入视频"), 13.5, QFont::DemiBold, palette.textTertiary, summary));
    summaryRow->addWidget(
        text(localized("导入后这里显示分辨率和时长"), 11, QFont::Normal, palette.textQuaternary, summary));
    leftFlow->addWidget(summary);
    auto *commandBlock = new QWidget(leftBlock);
    QHBoxLayout *commandRow = row(6, commandBlock);
    leftFlow->addWidget(commandBlock);
    auto *rightBlock = new QWidget(this);
    auto *rightFlow = new FlowLayout(rightBlock, 6, 6);
    rightFlow->setContentsMargins(0, 0, 0, 0);
    // Where `command` puts its next button, both as parent and as choice of layout. The lambda
    // captures it by reference, so reassigning it below redirects the calls that follow.
    QWidget *into = commandBlock;
    auto divider = [&] {
        commandRow->addSpacing(4);
        commandRow->addWidget(line(Qt::Vertical, 18, commandBlock));
        commandRow->addSpacing(4);
    };
    // Creates one header button, names it so it can be found by object name, and adds it to the
    // current block. The button is returned so that the working ones can be connected; the calls
    // for inactive ones ignore it.
    auto command = [&](const char *name, const QString &icon, const QString &title, const QString &hint,
                       bool working) {
        auto *item = new HeaderCommand(icon, title, working, into);
        item->setObjectName(QString::fromLatin1(name));
        item->setToolTip(hint);
        if (into == commandBlock)
            commandRow->addWidget(item);
        else
            rightFlow->addWidget(item);
        return item;
    };
    // Read once, while the view is built, and a missing setting counts as false. It only selects a
    // tooltip, so changing the setting later leaves the shown hint as it was.
    const bool siblingBackend =
        app_.defaults().boolValue(HyMT2TranslationAdapter::siblingBackendKey).value_or(false);
    divider();
    HeaderCommand *importButton = command("emptyEditorImport", QStringLiteral("film"), localized("导入视频"),
                                    localized("选一个视频文件来编辑它的字幕；也可以直接把视频拖进窗口"), true);
    // Passes true where the button in the video tile passes false. Giving `this` as context ends
    // the connection with the view, so the lambda cannot run on a destroyed one.
    connect(importButton, &QAbstractButton::clicked, this, [this] { app_.presentOpenPanel(true); });
    command("emptyEditorImportSRT", QStringLiteral("square.and.arrow.down"), localized("导入 SRT"),
            localized("请先导入视频，再导入字幕"), false);
    // Generation runs on this computer unless the sibling application is
    // chosen as the back end, and the hint says which.
    command("emptyEditorGenerate", QStringLiteral("waveform.badge.mic"), localized("生成字幕"),
            siblingBackend ? localized("导入视频后可用：用 TesselWhisper 听写这个视频")
                           : localized("导入视频后可用：在本机识别视频里的语音，生成字幕"),
            false);
    command("emptyEditorClear", QStringLiteral("trash"), localized("清空"), localized("还没有字幕可清"), false);
    command("emptyEditorStyle", QStringLiteral("paintbrush"), localized("样式"),
            localized("导入字幕后可用：改字体和描边"), false);
    divider();
    command("emptyEditorExport", QStringLiteral("square.and.arrow.up"), localized("导出字幕"),
            localized("还没有字幕可导出"), false);
    command("emptyEditorBurn", QStringLiteral("film.stack"), localized("压制视频"),
            localized("导入视频和字幕后可用：把字幕烧录进画面"), false);
    // The stretch of 1 gives spare width to the left block, which keeps the right block at the
    // window's edge; top alignment keeps both on the first line when either wraps.
    header->addWidget(leftBlock, 1, Qt::AlignTop);
    header->addSpacing(12);
    header->addWidget(rightBlock, 0, Qt::AlignTop);
    // Must come after the last command of the left block and before the first of the right one.
    into = rightBlock;
    command("emptyEditorPreviewWindow", QStringLiteral("rectangle.on.rectangle"), localized("预览窗"),
            localized("导入视频后可用：在独立窗口里显示视频画面"), false);
    command("emptyEditorFocus", QStringLiteral("arrow.up.left.and.arrow.down.right"), localized("专注"),
            localized("导入视频后可用：隐藏顶栏，放大字幕编辑区"), false);
    HeaderCommand *density = command("emptyEditorDensity", QStringLiteral("rectangle.expand.vertical"),
                                     localized("布局"), localized("切换紧凑或舒展布局"), true);
    // Reads the density at the moment of the click, so it also toggles correctly after a change
    // made elsewhere. Any value other than compact turns into compact.
    connect(density, &QAbstractButton::clicked, this, [this] {
        app_.setSubtitleLayoutDensity(app_.subtitleLayoutDensity() == SubtitleLayoutDensity::compact
                                          ? SubtitleLayoutDensity::roomy
                                          : SubtitleLayoutDensity::compact);
    });
    root->addLayout(header);

    // --- main area ------------------------------------------------------------
    QHBoxLayout *mainArea = row(12);
    QVBoxLayout *left = column(12);

    auto *tile = new RoundedBox(8, palette.panel, palette.separator, this);
    tile->setDashedOutline(true);
    tile->setObjectName(QStringLiteral("emptyEditorTile"));
    // The tile, the playback row and the cue editor share the width of 320, which keeps their
    // edges in one line; change all three together.
    tile->setFixedSize(320, 200);
    tile->column()->setSpacing(10);
    // Together with the equal stretch at the end this centres the contents vertically in the fixed
    // height.
    tile->column()->addStretch(1);
    tile->column()->addWidget(symbol(QStringLiteral("arrow.down.circle.dotted"), 30, palette.textTertiary, tile), 0,
                              Qt::AlignHCenter);
    QVBoxLayout *tileTexts = column(4);
    tileTexts->addWidget(text(localized("把视频拖到这里"), 13, QFont::DemiBold, palette.textSecondary, tile), 0,
                         Qt::AlignHCenter);
    tileTexts->addWidget(text(localized("编辑、翻译、导入或烧录字幕"), 11, QFont::Normal, palette.textQuaternary, tile),
                         0, Qt::AlignHCenter);
    tile->column()->addLayout(tileTexts);
    auto *choose = new AccentButton(localized("选择视频…"), tile);
    choose->setObjectName(QStringLiteral("emptyEditorChooseVideo"));
    connect(choose, &QAbstractButton::clicked, this, [this] { app_.presentOpenPanel(false); });
    tile->column()->addWidget(choose, 0, Qt::AlignHCenter);
    tile->column()->addStretch(1);
    left->addWidget(tile);

    auto *playback = new QWidget(this);
    playback->setObjectName(QStringLiteral("emptyEditorPlayback"));
    QHBoxLayout *playbackRow = row(14, playback);
    QHBoxLayout *chips = row(8);
    // The flag tells the chip whether the string is a symbol name or is drawn as it stands. The
    // time steps are notation and are not translated.
    for (auto [content, isSymbol] : std::initializer_list<std::pair<const char *, bool>>{
             {"pause.fill", true}, {"-3s", false}, {"-1s", false}, {"play.fill", true}, {"+1s", false}, {"+3s", false}})
        chips->addWidget(new TransportChip(QString::fromLatin1(content), isSymbol, playback));
    playbackRow->addLayout(chips);
    playbackRow->addSpacing(8);
    playbackRow->addStretch(1);
    playbackRow->addWidget(new TransportChip(QStringLiteral("captions.bubble"), true, playback));
    playbackRow->addWidget(new TransportChip(QStringLiteral("slider.horizontal.3"), true, playback));
    // One tooltip serves the whole row: a chip has none of its own, so Qt passes the tooltip
    // request up to its parent.
    playback->setToolTip(localized("导入视频后可用"));
    playback->setEnabled(false);
    // The row has no fill of its own here, so the colour to fade towards is that of the window.
    dim(playback, ThemePalette::current().windowBackground, 0.45);
    playback->setFixedWidth(320);
    left->addWidget(playback);

    RoundedBox *editor = card(this);
    editor->setObjectName(QStringLiteral("emptyEditorEditorCard"));
    editor->setFixedWidth(320);
    editor->column()->setSpacing(10);
    QHBoxLayout *times = row(6);
    // Each call makes a new box, since a widget can stand in only one place of a layout.
    auto timeBox = [&] {
        RoundedBox *box = new RoundedBox(5, palette.well, palette.border, editor);
        QLabel *zero = text(QStringLiteral("00:00:00,000"), 11, QFont::Normal, palette.textQuaternary, box);
        // The style hint is the fallback should the named family not be found, so the digits still
        // get a fixed-pitch face where there is one.
        QFont mono = zero->font();
        mono.setStyleHint(QFont::Monospace);
        mono.setFamily(QStringLiteral("monospace"));
        zero->setFont(mono);
        zero->setAlignment(Qt::AlignCenter);
        // 92 wide, or wider where this machine's monospaced face needs it:
        // the time is never cut.
        const int needed = static_cast<int>(std::ceil(QFontMetricsF(mono).horizontalAdvance(zero->text()))) + 8;
        // With 8 of slack included, a text 76.2 wide needs 77 + 8 = 85 and the box stays at 92;
        // one 90.4 wide needs 91 + 8 = 99 and widens it. The height grows in the same way from 20.
        box->setFixedSize(std::max(92, needed), std::max(20, zero->sizeHint().height()));
        box->column()->addWidget(zero);
        return box;
    };
    times->addWidget(timeBox());
    times->addWidget(text(QStringLiteral("→"), 11, QFont::Normal, palette.textQuaternary, editor));
    times->addWidget(timeBox());
    times->addStretch(1);
    editor->column()->addLayout(times);
    for (const QString &fieldTitle : {localized("原文"), localized("译文")}) {
        QVBoxLayout *field = column(4);
        field->addWidget(text(fieldTitle, 10.5, QFont::Medium, palette.textQuaternary, editor));
        RoundedBox *box = well(8, editor);
        box->setMinimumHeight(52);
        field->addWidget(box, 1);
        // Equal stretches share the card's free height between the two fields, and within a field
        // the box takes it, never less than 52.
        editor->column()->addLayout(field, 1);
    }
    // The only stretching item of the left column, so the cue editor absorbs the height that the
    // tile and the playback row leave over.
    left->addWidget(editor, 1);
    mainArea->addLayout(left);

    RoundedBox *right = card(this);
    right->setObjectName(QStringLiteral("emptyEditorRightCard"));
    right->column()->setSpacing(12);

    RoundedBox *bar = well(8, right);
    bar->setObjectName(QStringLiteral("emptyEditorCommandBar"));
    QHBoxLayout *tabs = row(0);
    // The sketch shows the command bar's own tabs, the first as the chosen one.
    for (SubtitleCommandCategory category : subtitlecommandcategory::allCategories)
        tabs->addWidget(new TabSketch(subtitlecommandcategory::icon(category), subtitlecommandcategory::title(category),
                                      category == SubtitleCommandCategory::edit, bar));
    tabs->addSpacing(8);
    // Pushes the pinned pills to the right edge; the 8 before it remains as the smallest gap when
    // there is no room to spare.
    tabs->addStretch(1);
    QHBoxLayout *pinned = row(8);
    pinned->setContentsMargins(0, 0, 10, 0);
    pinned->addWidget(new StripPill(QStringLiteral("checkmark.seal"), localized("字幕质检"), bar));
    pinned->addWidget(new StripPill(QString(), localized("筛选：全部"), bar));
    tabs->addLayout(pinned);
    bar->column()->addLayout(tabs);
    bar->column()->addWidget(line(Qt::Horizontal, 0, bar));
    // The commands wrap as the editor's own strip does.
    auto *stripBlock = new QWidget(bar);
    auto *commands = new FlowLayout(stripBlock, 7, 7);
    commands->setContentsMargins(10, 9, 10, 9);
    commands->addWidget(new TierSwitchSketch(stripBlock));
    // The 90 is a fixed sample put in place of %1$@, not the user's own threshold.
    commands->addWidget(
        new StripPill(QString(), localizedFormat("阈值 %1$@ 字符", {QStringLiteral("90")}), stripBlock));
    commands->addWidget(new StripPill(QStringLiteral("arrow.triangle.branch"), localized("一键再分句"), stripBlock));
    commands->addWidget(
        new StripPill(QStringLiteral("arrow.down.to.line.compact"), localized("一键合句"), stripBlock));
    commands->addWidget(new StripPill(QStringLiteral("magnifyingglass"), localized("查找替换"), stripBlock));
    bar->column()->addWidget(stripBlock);
    bar->setToolTip(localized("导入字幕后这一整排才可用"));
    bar->setEnabled(false);
    // Comes after the tabs, the rule and the command strip so that all of them are covered. The
    // bar lies on a card filled with the panel colour, so that is the colour to fade towards, at
    // half strength.
    dim(bar, ThemePalette::current().panel, 0.5);
    right->column()->addWidget(bar);

    RoundedBox *table = well(8, right);
    table->setObjectName(QStringLiteral("emptyEditorCueTable"));
    table->setEnabled(false);
    auto *headerRow = new QWidget(table);
    QHBoxLayout *columns = row(10, headerRow);
    columns->setContentsMargins(10, 6, 10, 6);
    // A width of 0 marks the column that takes the remaining space. Otherwise the width is a
    // minimum: for 46 a title needing 60 gets 60, and one needing 30 still gets 46.
    auto columnTitle = [&](const QString &title, int width, bool trailing = false) {
        QLabel *label = text(title, 10.5, QFont::DemiBold, palette.textQuaternary, headerRow);
        label->setAlignment((trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // The sketch's width, or the title's own where the language needs more.
        if (width > 0)
            label->setFixedWidth(std::max(width, label->sizeHint().width()));
        columns->addWidget(label, width > 0 ? 0 : 1);
    };
    columnTitle(QStringLiteral("#"), 21);
    columnTitle(localized("起止时间"), 96);
    columnTitle(localized("字幕内容"), 0);
    columnTitle(localized("字符数"), 46);
    columnTitle(localized("字符/秒"), 52);
    columnTitle(localized("操作"), 86, true);
    table->column()->addWidget(headerRow);
    table->column()->addWidget(line(Qt::Horizontal, 0, table));
    auto *body = new QWidget(table);
    body->setMinimumHeight(160);
    auto *layers = new QGridLayout(body);
    layers->setContentsMargins(0, 0, 0, 0);
    // Rows and message share one grid cell and so overlap. The rows fill the cell, while the
    // message keeps its own size in the centre; created second, it is drawn on top.
    layers->addWidget(new SkeletonRows(body), 0, 0);
    layers->addWidget(text(localized("还没有字幕内容"), 12.5, QFont::Normal, palette.textTertiary, body), 0, 0,
                      Qt::AlignCenter);
    table->column()->addWidget(body, 1);
    right->column()->addWidget(table, 1);

    QLabel *hint = text(localized("导入视频后，可以导入 SRT 或直接生成字幕，字幕条目会显示在这里"), 10.5, QFont::Normal,
                        palette.textQuaternary, right);
    // Without wrapping, the sentence would have to fit on one line and would set a large minimum
    // width for the card, and so for the window.
    hint->setWordWrap(true);
    right->column()->addWidget(hint);
    mainArea->addWidget(right, 1);
    root->addLayout(mainArea, 1);
}

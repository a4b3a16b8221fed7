/*
 * Builds the about view: the version, a scrolling list of open-source components, and a sheet with
 * the notice of the one clicked. A click on a row carries its index to select(), which replaces
 * any open sheet; the new sheet reads its Markdown notice through LicenseFiles and may offer a
 * button that hands a full licence text to the openFile callback. Both kinds of file are looked up
 * in one directory, which is searched for on each request unless an override is set. The view
 * tracks the open sheet in sheet_, which must be cleared when that sheet goes away.
 */
#include "ui/shell/AboutView.h"

#include "app/AppInfo.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

using viewstyle::systemFont;
using viewstyle::setTextColor;
using viewstyle::setBackground;

// Holds the one override string behind a reference, so the setter and directory() share it; being
// local to the function, it is constructed at first use.
QString &directoryOverride()
{
    static QString directory;
    return directory;
}

// A component row: name over licence, a chevron at the right; the whole
// padded rectangle takes clicks.
class LicenseRow final : public QPushButton {
public:
    LicenseRow(const OpenSourceLicense &license, QWidget *parent)
        : QPushButton(parent)
        , name_(license.name)
        , type_(license.licenseType)
    {
        setObjectName(QStringLiteral("licenseRow"));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        // The button's own text is never set because paintEvent draws the strings, so assistive
        // tools need the name given here.
        setAccessibleName(name_);
        // The height repeats the layout of paintEvent: 11 above, the name, a gap of 2, the
        // licence, 11 below. With line heights of 15 and 13 that is 52. Fonts and gaps must change
        // in both places together, or the text is cut off or sits off centre.
        const QFontMetrics name(systemFont(12.5, QFont::DemiBold));
        const QFontMetrics type(systemFont(11));
        setFixedHeight(11 + name.height() + 2 + type.height() + 11);
    }

protected:
    // Replaces the button's own drawing entirely, so no style frame or pressed look appears.
    // Colours are taken from the current palette at each paint, so a repaint is enough to pick up
    // a changed theme.
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont nameFont = systemFont(12.5, QFont::DemiBold);
        const QFont typeFont = systemFont(11);
        const QFontMetricsF name(nameFont);
        const QFontMetricsF type(typeFont);
        // Takes off both side margins of 16, the chevron's 10 and a gap of 8. A row 400 wide
        // leaves 350 for text, which ends at 366, while the chevron starts at 374; longer strings
        // are elided to fit.
        const qreal textWidth = width() - 16 - 16 - 10 - 8;
        painter.setFont(nameFont);
        painter.setPen(palette.textPrimary);
        painter.drawText(QRectF(16, 11, textWidth, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         name.elidedText(name_, Qt::ElideRight, textWidth));
        painter.setFont(typeFont);
        painter.setPen(palette.textTertiary);
        painter.drawText(QRectF(16, 11 + name.height() + 2, textWidth, type.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         type.elidedText(type_, Qt::ElideRight, textWidth));
        const qreal chevron = 10;
        painter.drawPixmap(QPointF(width() - 16 - chevron, (height() - chevron) / 2),
                           SymbolIcon::pixmap(QStringLiteral("chevron.right"), palette.textQuaternary, chevron,
                                              devicePixelRatioF()));
    }

private:
    QString name_;
    QString type_;
};

} // namespace

QList<OpenSourceLicense> OpenSourceLicense::all()
{
    return {
        // Debian builds FFmpeg with its GPL parts enabled.
        {QStringLiteral("ffmpeg"), QStringLiteral("FFmpeg"), QStringLiteral("GPL 2.0+"), QStringLiteral("FFMPEG-LICENSE"),
         QStringLiteral("GPL-2")},
        {QStringLiteral("sourcehansans"), localized("思源黑体 Source Han Sans"), QStringLiteral("SIL Open Font License 1.1"),
         QStringLiteral("SOURCE-HAN-SANS-LICENSE"), std::nullopt},
        {QStringLiteral("localai"), localized("内置转写与离线翻译组件"), QStringLiteral("MIT / Apache 2.0"),
         QStringLiteral("THIRD-PARTY-LOCAL-AI"), std::nullopt},
        {QStringLiteral("qt"), QStringLiteral("Qt 6"), QStringLiteral("LGPL 3.0"), QStringLiteral("QT-LICENSE"),
         QStringLiteral("LGPL-3")},
        {QStringLiteral("libmpv"), QStringLiteral("libmpv"), QStringLiteral("GPL 2.0+"), QStringLiteral("LIBMPV-LICENSE"),
         QStringLiteral("GPL-2")},
        {QStringLiteral("nlohmannjson"), QStringLiteral("JSON for Modern C++"), QStringLiteral("MIT"),
         QStringLiteral("NLOHMANN-JSON-LICENSE"), std::nullopt},
        {QStringLiteral("icu"), QStringLiteral("ICU"), QStringLiteral("Unicode License (ICU)"), QStringLiteral("ICU-LICENSE"),
         std::nullopt},
        {QStringLiteral("cld2"), QStringLiteral("CLD2"), QStringLiteral("Apache 2.0"), QStringLiteral("CLD2-LICENSE"),
         std::nullopt},
        {QStringLiteral("zlib"), QStringLiteral("zlib"), QStringLiteral("zlib License"), QStringLiteral("ZLIB-LICENSE"),
         std::nullopt},
        {QStringLiteral("libsodium"), QStringLiteral("libsodium"), QStringLiteral("ISC"), QStringLiteral("LIBSODIUM-LICENSE"),
         std::nullopt},
        {QStringLiteral("qtkeychain"), QStringLiteral("QtKeychain"), QStringLiteral("BSD 2-Clause"),
         QStringLiteral("QTKEYCHAIN-LICENSE"), std::nullopt},
    };
}

namespace LicenseFiles {

// An empty string removes the override and brings the normal search back.
void setDirectoryForTesting(const QString &directory)
{
    directoryOverride() = directory;
}

// The first match wins: the override, taken without checking that it exists, then share/ beside
// the program, then share/ one level up, then the system's generic data locations. A copy next to
// the program therefore hides an installed one. The result is empty when nothing is found.
QString directory()
{
    if (!directoryOverride().isEmpty())
        return directoryOverride();
    const QString relative = QStringLiteral("klemvo/licenses");
    const QDir program(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {program.filePath(QStringLiteral("share/") + relative),
                                     program.filePath(QStringLiteral("../share/") + relative)}) {
        // Cleaning folds the parent step away: a program in /opt/x/bin yields
        // /opt/x/share/klemvo/licenses rather than a path with ".." in it.
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative, QStandardPaths::LocateDirectory);
}

// Returns an absolute path, or an empty string when the folder or the file is absent; a directory
// of that name does not count as a file.
QString locate(const QString &baseName, const QString &extension)
{
    const QString folder = directory();
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).filePath(baseName + QLatin1Char('.') + extension));
    return file.isFile() ? file.absoluteFilePath() : QString();
}

// Every failure (not found, not readable, not valid UTF-8) yields the same localized message in
// place of the text, so the caller can show the result without checking it.
QString noticeText(const OpenSourceLicense &license)
{
    const QString missing = localizedFormat("找不到许可证说明文件（%1$@.md）", {license.noticeFileName});
    const QString path = locate(license.noticeFileName, QStringLiteral("md"));
    if (path.isEmpty())
        return missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return missing;
    // Stateless makes a multi-byte character cut off at the end of the file an error, instead of
    // being held back for a next chunk that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(file.readAll());
    // The error flag means something only after decoding has run, which the conversion to QString
    // above brings about.
    if (decoder.hasError())
        return missing;
    return text;
}

} // namespace LicenseFiles

// ---------------------------------------------------------------------------

LicenseNoticeSheet::LicenseNoticeSheet(const OpenSourceLicense &license, OpenFile openFile, QWidget *parent)
    : QDialog(parent)
    , license_(license)
    , openFile_(std::move(openFile))
{
    setObjectName(QStringLiteral("licenseNoticeSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(license.name);
    setFixedSize(460, 420);
    const ThemePalette &palette = ThemePalette::current();
    setBackground(this, palette.windowBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *name = new QLabel(license.name, this);
    name->setTextFormat(Qt::PlainText);
    name->setFont(systemFont(14, QFont::DemiBold));
    setTextColor(name, palette.textPrimary);
    titleRow->addWidget(name, 1);
    done_ = new QPushButton(localized("完成"), this);
    done_->setFlat(true);
    done_->setFont(systemFont(12.5));
    done_->setCursor(Qt::PointingHandCursor);
    done_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                             .arg(palette.accent.name()));
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    titleRow->addWidget(done_);
    column->addLayout(titleRow);

    notice_ = new QTextEdit(this);
    notice_->setObjectName(QStringLiteral("noticeText"));
    notice_->setReadOnly(true);
    // Must follow setReadOnly, which picks interaction flags of its own; set here, selection works
    // by keyboard as well as by mouse.
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    notice_->setFont(systemFont(11.5));
    notice_->setFrameShape(QFrame::NoFrame);
    // HexArgb keeps the alpha of these colours: a half-transparent white is written as #80ffffff,
    // where the default format would give an opaque #ffffff.
    notice_->setStyleSheet(QStringLiteral("QTextEdit { background: %1; color: %2; border-radius: 8px; padding: 6px; }")
                               .arg(palette.field.name(QColor::HexArgb), palette.textSecondary.name(QColor::HexArgb)));
    // Read each time the sheet is made. The notices are written in Markdown;
    // a reader should see a heading, not its "# ".
    noticeSource_ = LicenseFiles::noticeText(license);
    notice_->setMarkdown(noticeSource_);
    column->addWidget(notice_, 1);

    // Components without a separate full text get no button at all.
    if (license.fullTextFileName) {
        fullText_ = new QPushButton(localizedFormat("在系统默认应用中查看 %1$@ 完整法律文本", {license.licenseType}), this);
        fullText_->setObjectName(QStringLiteral("fullTextButton"));
        fullText_->setFlat(true);
        fullText_->setFont(systemFont(11.5));
        fullText_->setCursor(Qt::PointingHandCursor);
        fullText_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; text-align: left; }")
                                     .arg(palette.accent.name()));
        connect(fullText_, &QPushButton::clicked, this, &LicenseNoticeSheet::openFullText);
        column->addWidget(fullText_, 0, Qt::AlignLeft);
    }
}

// Gives the rendered text, not the source: a notice line "# Title" comes back as "Title".
QString LicenseNoticeSheet::shownText() const
{
    return notice_->toPlainText();
}

// The file is looked up at the click, not when the sheet is built. If it is absent, or no callback
// was given, the click does nothing.
void LicenseNoticeSheet::openFullText()
{
    if (!license_.fullTextFileName)
        return;
    const QString path = LicenseFiles::locate(*license_.fullTextFileName, QStringLiteral("txt"));
    if (path.isEmpty() || !openFile_)
        return;
    openFile_(QUrl::fromLocalFile(path));
}

// ---------------------------------------------------------------------------

AboutView::AboutView(LicenseNoticeSheet::OpenFile openFile, QWidget *parent)
    : QWidget(parent)
    , openFile_(std::move(openFile))
    , licenses_(OpenSourceLicense::all())
{
    setObjectName(QStringLiteral("aboutView"));
    setFixedSize(420, 440);
    const ThemePalette &palette = ThemePalette::current();
    setBackground(this, palette.windowBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(0, 20, 0, 20);
    header->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setPixmap(SymbolIcon::pixmap(QStringLiteral("film.stack"), palette.accent, 40, devicePixelRatioF()));
    header->addWidget(icon, 0, Qt::AlignHCenter);
    auto *name = new QLabel(QStringLiteral("Klemvo"), this);
    name->setFont(systemFont(16, QFont::DemiBold));
    setTextColor(name, palette.textPrimary);
    header->addWidget(name, 0, Qt::AlignHCenter);
    version_ = new QLabel(versionText(), this);
    version_->setObjectName(QStringLiteral("aboutVersion"));
    version_->setTextFormat(Qt::PlainText);
    version_->setFont(systemFont(11.5));
    setTextColor(version_, palette.textTertiary);
    header->addWidget(version_, 0, Qt::AlignHCenter);
    column->addLayout(header);
    column->addWidget(viewstyle::divider(ThemePalette::current().separator, this));

    auto *intro = new QLabel(localized("本应用使用了以下开源库"), this);
    intro->setFont(systemFont(11));
    intro->setContentsMargins(16, 12, 16, 4);
    setTextColor(intro, palette.textTertiary);
    column->addWidget(intro);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the viewport's width, which the rows rely on when they elide their text
    // and place the chevron.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *list = new QWidget(scroll);
    setBackground(list, palette.windowBackground);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < licenses_.size(); ++i) {
        auto *row = new LicenseRow(licenses_[i], list);
        // The index is captured by value and used later to read licenses_, so that list must keep
        // its order and length once the rows exist.
        connect(row, &QPushButton::clicked, this, [this, i] { select(i); });
        rows->addWidget(row);
        rows_.append(row);
        // Puts a line between rows but none after the last: the eleven entries give ten dividers.
        // A repeated last id would drop a divider further up.
        if (licenses_[i].id != licenses_.last().id) {
            QWidget *line = viewstyle::divider(ThemePalette::current().separator, list, 16);
            rows->addWidget(line);
            dividers_.append(line);
        }
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

// Shows a dash in place of the number when the application reports no version.
QString AboutView::versionText()
{
    const QString version = AppInfo::shortVersion();
    return localizedFormat("版本 %1$@", {version.isEmpty() ? QStringLiteral("—") : version});
}

// An index outside the list is ignored and leaves an open sheet as it is.
void AboutView::select(int index)
{
    if (index < 0 || index >= licenses_.size())
        return;
    // Closing a visible sheet emits finished at once, so sheet_ is already cleared before the new
    // sheet is stored in it.
    if (sheet_)
        sheet_->close();
    sheet_ = new LicenseNoticeSheet(licenses_[index], openFile_, this);
    // Without this, closed sheets would stay alive as hidden children of the view, one more for
    // each click.
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    // However the sheet closes, nothing stays selected.
    connect(sheet_, &QDialog::finished, this, [this] { sheet_ = nullptr; });
    // Deletion on close is deferred, so the old sheet may be destroyed after its successor is
    // stored. Comparing with the captured pointer keeps that late signal from clearing the newer
    // sheet.
    connect(sheet_, &QObject::destroyed, this, [this, sheet = sheet_] {
        if (sheet_ == sheet)
            sheet_ = nullptr;
    });
    // open() returns at once instead of waiting for the sheet, so its end is known only through
    // the signals, which are connected beforehand.
    sheet_->open();
}

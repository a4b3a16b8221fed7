/*
 * Shows the providers as a scrolling list of clickable rows under a fixed header. Each SignupRow
 * is a button composed of labels that only reports clicks; the sheet connects it to openUrl_ with
 * the address of its provider. Closing by the header button or through reject() follows one rule:
 * call dismiss_ if there is one, otherwise close as a plain QDialog. The row heights depend on the
 * width the scroll area gives the list, because the notes wrap.
 */
#include "ui/subtitles/translation/TranslationProviderSignupSheet.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "translation/TranslationProviderInfo.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/ViewStyle.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One provider: name, badge and note on the left, the outward symbol on the
// right; the whole row is the button.
class SignupRow final : public QAbstractButton {
public:
    // Keeps just the pressed colour from the theme; everything else is handed to child labels
    // here, so a later theme change does not reach an existing row.
    SignupRow(const TranslationProviderInfo &info, const ThemePalette &theme) : pressedFill_(theme.control)
    {
        setObjectName(QStringLiteral("signupRow"));
        setCursor(Qt::PointingHandCursor);
        // A button's height is fixed to its hint by default; a row's follows
        // its width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setProperty("signupURL", info.signupURL);
        // The visible name sits in a child label and the button's own text stays empty, so
        // assistive tools need the name set here.
        setAccessibleName(info.displayName);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QHBoxLayout;
        title->setSpacing(6);
        QLabel *name = ModelViewParts::text(info.displayName, 12.5, theme.textPrimary, QFont::Medium);
        name->setObjectName(QStringLiteral("providerName"));
        title->addWidget(name);
        // The badge marks providers that have a sign-up page but no translation adapter.
        if (!hasTranslationAdapter(info.id)) {
            QLabel *badge = ModelViewParts::text(localized("仅申请入口"), 9.5, theme.textQuaternary);
            badge->setObjectName(QStringLiteral("signupOnlyBadge"));
            badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; "
                                                "padding: 1px 5px; }")
                                     .arg(theme.control.name(QColor::HexArgb), theme.textQuaternary.name(QColor::HexArgb)));
            title->addWidget(badge);
        }
        title->addStretch();
        texts->addLayout(title);
        QLabel *note = ModelViewParts::text(info.note, 10.5, theme.textTertiary);
        note->setObjectName(QStringLiteral("providerNote"));
        // Wrapping is what makes the layout's height depend on its width, which the size methods
        // below pass on.
        note->setWordWrap(true);
        texts->addWidget(note);
        row->addLayout(texts, 1);
        QLabel *symbol = ModelViewParts::symbol(QStringLiteral("arrow.up.right.square"), theme.accent, 13);
        symbol->setObjectName(QStringLiteral("outwardSymbol"));
        row->addWidget(symbol);
        // Clicks anywhere on the row belong to the row.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    // The wrapped note decides the height at the width the list gives; a
    // minimum taken at the narrowest width would leave a gap under the list.
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    // A narrower row wraps its note onto more lines and so asks for more height.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // When not pressed the row paints nothing, and the list's panel colour shows through. The
        // labels are children and are drawn over the fill.
        if (!isDown())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), pressedFill_);
    }

private:
    QColor pressedFill_;
};

} // namespace

TranslationProviderSignupSheet::TranslationProviderSignupSheet(std::function<void()> dismiss, OpenUrl openUrl,
                                                               QWidget *parent)
    : QDialog(parent), dismiss_(std::move(dismiss)), openUrl_(std::move(openUrl))
{
    // After this openUrl_ is always callable, so the row handlers use it without a check. dismiss_
    // may stay empty and is tested at each use.
    if (!openUrl_)
        openUrl_ = [](const QUrl &address) { QDesktopServices::openUrl(address); };
    const ThemePalette &theme = ThemePalette::current();
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("翻译服务商申请入口"));
    setFixedSize(460, 420);
    viewstyle::setBackground(this, theme.panel);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    QLabel *title = ModelViewParts::text(localized("翻译服务商申请入口"), 14, theme.textPrimary, QFont::DemiBold);
    title->setObjectName(QStringLiteral("sheetTitle"));
    header->addWidget(title);
    header->addStretch();
    auto *done = new QPushButton(localized("完成"));
    done->setObjectName(QStringLiteral("done"));
    done->setFlat(true);
    // Push buttons in a dialog are auto-default, so Enter could otherwise close the sheet.
    done->setAutoDefault(false);
    done->setCursor(Qt::PointingHandCursor);
    done->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 12.5pt; font-weight: 600; border: none; "
                                       "padding: 0px; }")
                            .arg(theme.accent.name()));
    connect(done, &QPushButton::clicked, this, [this] {
        if (dismiss_)
            dismiss_();
        else
            QDialog::reject();
    });
    header->addWidget(done);
    column->addLayout(header);
    column->addWidget(viewstyle::divider(theme.separator));

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("providerList"));
    viewstyle::setBackground(list, theme.panel);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const TranslationProviderInfo &info : TranslationProviderInfo::all()) {
        auto *row = new SignupRow(info, theme);
        // The address is copied into the handler, which outlives the loop's reference to info.
        connect(row, &QAbstractButton::clicked, this, [this, address = info.signupURL] { openUrl_(address); });
        rows->addWidget(row);
        rows->addWidget(viewstyle::divider(theme.separator));
    }
    // Takes up spare height, so a short list stays at the top with its rows unstretched.
    rows->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("providerScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list follows the viewport's width, so with the horizontal bar off the notes wrap instead
    // of running out of view.
    scroll->setWidgetResizable(true);
    viewstyle::setBackground(scroll->viewport(), theme.panel);
    // Called once the list has its layout, as QScrollArea requires for the widget to show; the
    // scroll area then owns the list.
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

// Escape and the window's close button arrive here as well, so they also reach dismiss_. With a
// callback set the dialog is not hidden here: that is left to the callback, which must not call
// reject() itself or it would be entered again.
void TranslationProviderSignupSheet::reject()
{
    if (dismiss_)
        dismiss_();
    else
        QDialog::reject();
}

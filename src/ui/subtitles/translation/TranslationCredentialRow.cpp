/*
 * Builds the credential fields of one provider and keeps them in step with the panel state in both
 * directions. Typing runs a setter on the state and then notifies the drafts object; a signal from
 * either object leads to refresh(), which copies the stored values back into the widgets. The two
 * directions don't feed each other, because the field and picker signals used here fire on user
 * action and not on programmatic changes. The constructor has to create every widget before its
 * first refresh(), which uses the two status labels unchecked.
 */
#include "ui/subtitles/translation/TranslationCredentialRow.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/translation/SubtitleSavedBadge.h"
#include "ui/subtitles/translation/TranslationCredentialDrafts.h"
#include "ui/widgets/ViewStyle.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Sets `text` into a field unless it already shows it, so a draft filled
// from the keyring never moves the cursor of the field being typed in.
void showText(QLineEdit *field, const QString &text)
{
    // A null field is accepted, since each provider creates just some of the fields and refresh()
    // passes them all.
    if (field && field->text() != text) {
        // setText() does not emit textEdited, so filling a field from the state is not reported
        // back as an edit.
        field->setText(text);
        // A long address filled in from the keyring shows its beginning.
        if (!field->hasFocus())
            field->setCursorPosition(0);
    }
}

} // namespace

// The provider decides which field pointers are set; the others stay null, and the code after the
// switch and in refresh() relies on that. The state and drafts objects are not owned, and are held
// through QPointer so that handlers can tell when they are gone.
TranslationCredentialRow::TranslationCredentialRow(TranslationProviderID provider, SubtitlePanelState &state,
                                                   TranslationCredentialDrafts &drafts, QWidget *parent)
    : QWidget(parent), provider_(provider), state_(&state), drafts_(&drafts)
{
    setObjectName(QStringLiteral("translationCredentialRow"));
    const ThemePalette &palette = ThemePalette::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *box = new RoundedBox(6, palette.field, palette.border, this);
    box->setObjectName(QStringLiteral("credentialFieldBox"));
    box->column()->setContentsMargins(8, 4, 8, 4);
    // The box spans the sheet; each text field takes a line of it, so an
    // address or a key shows as much as the sheet has room for.
    auto *fields = new QWidget(box);
    auto *lines = new QVBoxLayout(fields);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    box->column()->addWidget(fields);
    column->addWidget(box);
    // Points at the line being filled. The lambdas capture it by reference, so after newLine()
    // both addWidget() and badge() work on the new line. The first newLine() must come before the
    // switch, or row would still be null there.
    QHBoxLayout *row = nullptr;
    auto newLine = [&] {
        row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        lines->addLayout(row);
    };
    newLine();

    // The inner handler outlives the constructor, so it captures the setter by value and nothing
    // local by reference. The setter is a member pointer, which lets one handler serve all four
    // fields.
    auto edited = [this](QLineEdit *field, void (SubtitlePanelState::*set)(const QString &)) {
        connect(field, &QLineEdit::textEdited, this, [this, set](const QString &text) {
            if (!state_ || !drafts_)
                return;
            // A draft only: the record is written whole when the user saves.
            (state_.data()->*set)(text);
            // Comes after the setter, so the drafts object finds the new text already in the
            // state.
            drafts_->edited();
        });
    };
    auto badge = [&] { row->addWidget(new SubtitleSavedBadge(drafts, fields)); };

    // There is no default branch: a provider not listed here would get an empty box, with all
    // field pointers null.
    switch (provider) {
    case TranslationProviderID::baidu:
        appID_ = field(QStringLiteral("APP ID"), 90, false, "credentialAppID");
        apiKey_ = field(localized("密钥"), 100, true, "credentialAPIKey");
        row->addWidget(appID_);
        newLine();
        row->addWidget(apiKey_);
        badge();
        break;
    case TranslationProviderID::customOpenAICompatible:
        baseURL_ = field(QStringLiteral("Base URL"), 150, false, "credentialBaseURL");
        apiKey_ = field(QStringLiteral("API Key"), 100, true, "credentialAPIKey");
        modelName_ = field(localized("模型名"), 90, false, "credentialModelName");
        row->addWidget(baseURL_);
        newLine();
        row->addWidget(apiKey_);
        newLine();
        row->addWidget(modelName_);
        badge();
        break;
    case TranslationProviderID::openAI:
    case TranslationProviderID::gemini: {
        apiKey_ = field(QStringLiteral("API Key"), 140, true, "credentialAPIKey");
        row->addWidget(apiKey_);
        badge();
        newLine();
        picker_ = new QComboBox(fields);
        picker_->setObjectName(QStringLiteral("credentialModelPicker"));
        picker_->setFont(viewstyle::systemFont(11.5));
        // At least its usual width, and as wide as its longest choice
        // ("默认（gemini-2.0-flash）"), so the chosen model is read whole.
        picker_->setMinimumWidth(130);
        picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Each entry carries its value as item data, and selection works on that data, so labels
        // can be translated freely.
        picker_->addItem(TranslationCredentialDrafts::defaultModelLabel(provider),
                         TranslationCredentialDrafts::defaultModelValue);
        for (const QString &preset : TranslationCredentialDrafts::modelPresets(provider))
            picker_->addItem(preset, preset);
        picker_->addItem(localized("自定义…"), TranslationCredentialDrafts::customModelValue);
        {
            // The picker adds its frame and arrow to this room as its style
            // draws them.
            const QFontMetrics metrics = picker_->fontMetrics();
            int widest = 0;
            for (int index = 0; index < picker_->count(); ++index)
                widest = std::max(widest, metrics.horizontalAdvance(picker_->itemText(index)));
            // The minimum is counted in characters, so the widest label in pixels is divided by
            // the width of an "x" and rounded up. With 150 pixels and a 7 pixel "x", 21.4 becomes
            // 22; integer division would give 21 and cut the label short.
            picker_->setMinimumContentsLength(
                int(std::ceil(double(widest) / metrics.horizontalAdvance(QLatin1Char('x')))));
        }
        // activated fires when the user picks an entry, not when refresh() calls
        // setCurrentIndex(), so no loop arises.
        connect(picker_, &QComboBox::activated, this, [this](int index) {
            if (drafts_)
                drafts_->setModelSelection(picker_->itemData(index).toString());
        });
        row->addWidget(picker_);
        modelName_ = field(localized("模型名"), 90, false, "credentialModelName");
        // Replaces the whole style sheet set by field(), which is why the text colour is given
        // again along with the frame.
        modelName_->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px; padding: 4px 8px;"
                           " color: %3; }")
                .arg(palette.field.name(QColor::HexArgb), palette.border.name(QColor::HexArgb),
                     palette.textPrimary.name(QColor::HexArgb)));
        // The 16 is the 8 pixel padding on the left and right, so 90 pixels remain for the text.
        modelName_->setMinimumWidth(90 + 16);
        row->addWidget(modelName_);
        break;
    }
    case TranslationProviderID::deepL:
    case TranslationProviderID::hymt2:
    case TranslationProviderID::aliyun:
    case TranslationProviderID::tencent:
    case TranslationProviderID::youdao:
        apiKey_ = field(QStringLiteral("API Key"), 140, true, "credentialAPIKey");
        row->addWidget(apiKey_);
        badge();
        break;
    }
    // Connected after the switch, when it is settled which fields exist.
    if (apiKey_)
        edited(apiKey_, &SubtitlePanelState::setAPIKeyDraft);
    if (appID_)
        edited(appID_, &SubtitlePanelState::setAppIDDraft);
    if (baseURL_)
        edited(baseURL_, &SubtitlePanelState::setBaseURLDraft);
    if (modelName_)
        edited(modelName_, &SubtitlePanelState::setModelDraft);

    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("credentialSaveFailure"));
    // Plain text keeps markup characters in a failure message from being interpreted.
    failure_->setTextFormat(Qt::PlainText);
    failure_->setWordWrap(true);
    failure_->setFont(viewstyle::systemFont(10.5));
    viewstyle::setTextColor(failure_, palette.danger);
    column->addWidget(failure_);
    saving_ = new QLabel(localized("正在保存到系统钥匙环…如果钥匙环请求解锁，解锁后才会保存。"), this);
    saving_->setObjectName(QStringLiteral("credentialSaveWaiting"));
    saving_->setTextFormat(Qt::PlainText);
    saving_->setWordWrap(true);
    saving_->setFont(viewstyle::systemFont(10.5));
    viewstyle::setTextColor(saving_, palette.textSecondary);
    column->addWidget(saving_);

    // Both connections name this row as receiver, so they end with it. The direct refresh()
    // afterwards fills in drafts that already exist and hides the status labels that don't apply;
    // it has to follow the creation of both labels.
    connect(&state, &SubtitlePanelState::changed, this, &TranslationCredentialRow::refresh);
    connect(&drafts, &TranslationCredentialDrafts::statusChanged, this, &TranslationCredentialRow::refresh);
    refresh();
}

// The given width is a minimum; the Expanding policy lets the field take the rest of its line. The
// row is the first parent, and adding the field to a line's layout moves it to the widget that
// holds the lines.
QLineEdit *TranslationCredentialRow::field(const QString &placeholder, int width, bool masked, const char *name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    edit->setFrame(false);
    edit->setMinimumWidth(width);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edit->setFont(viewstyle::systemFont(11.5));
    // HexArgb keeps the alpha of the theme colour, which the plain name() would drop.
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                            .arg(ThemePalette::current().textPrimary.name(QColor::HexArgb)));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void TranslationCredentialRow::refresh()
{
    // The QPointers turn null once their objects are destroyed; the row then keeps what it last
    // showed.
    if (!state_ || !drafts_)
        return;
    const SubtitlePanelState &state = *state_;
    showText(apiKey_, state.apiKeyDraft());
    showText(appID_, state.appIDDraft());
    showText(baseURL_, state.baseURLDraft());
    showText(modelName_, state.modelDraft());
    if (picker_) {
        // findData() gives -1 for a selection that matches no entry, and the picker then stays as
        // it is. modelName_ needs no null check in this block, since the branch that creates the
        // picker creates it too.
        const int index = picker_->findData(drafts_->modelSelection());
        if (index >= 0 && index != picker_->currentIndex())
            picker_->setCurrentIndex(index);
        // The name field of the picker shows only while a name is typed.
        modelName_->setVisible(state.useCustomModel());
    }
    // An empty optional means no failure: the label is cleared and hidden, so it takes no room in
    // the column.
    const std::optional<LocalizedMessage> failure = drafts_->failure();
    failure_->setText(failure ? failure->text() : QString());
    failure_->setVisible(failure.has_value());
    saving_->setVisible(drafts_->isSaving());
}

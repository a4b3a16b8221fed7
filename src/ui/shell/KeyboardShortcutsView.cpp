/*
 * Turns a fixed table of shortcuts into a scrolling two-column sheet. sections() produces the
 * table, and the constructor walks it once, making a card for a section and a row of key caps and
 * text for an item. isRightColumn() picks the column, and cards_ remembers which card belongs to
 * which section so that card() can find it later. Texts, key bindings and colours are read while
 * the view is built, so a view that already exists keeps the old ones after a change of language
 * or theme.
 */
#include "ui/shell/KeyboardShortcutsView.h"

#include "app/ShortcutBindings.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using viewstyle::systemFont;

// The label belongs to the parent passed in. Colour goes through the palette rather than a style
// sheet, so a label carries no style rules of its own.
QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    // Plain text keeps a character such as "<" in a translated string from being taken as markup.
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    // This is a copy, so the new colour has no effect until setPalette() hands it back.
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    return result;
}

// The caps of a key sequence as the keyboard labels them ("Ctrl", "Shift",
// "L"), so the sheet always shows the binding in force.
QStringList capsOf(const QKeySequence &sequence)
{
    // PortableText keeps modifier names untranslated, so they match the "Ctrl" and "Shift" typed
    // by hand in sections(). Ctrl+Shift+L becomes three entries, and an unset binding gives an
    // empty list and therefore no caps.
    return sequence.toString(QKeySequence::PortableText).split(QLatin1Char('+'), Qt::SkipEmptyParts);
}

// Draws a key as a bordered label. The style rule selects by object name, so the name set here and
// the "#keyCap" in the rule have to change together.
QWidget *keyCap(const QString &key, QWidget *parent)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *cap = new QLabel(key, parent);
    cap->setObjectName(QStringLiteral("keyCap"));
    cap->setTextFormat(Qt::PlainText);
    cap->setAlignment(Qt::AlignCenter);
    cap->setFont(systemFont(11, QFont::Medium));
    // A narrow character such as "/" would otherwise give a sliver instead of a key shape.
    cap->setMinimumWidth(20);
    // HexArgb writes the alpha channel too; the default colour name would drop it and turn a
    // translucent theme colour opaque.
    cap->setStyleSheet(QStringLiteral("QLabel#keyCap { color: %1; background: %2; border: 1px solid %3; border-radius: 5px;"
                                      " padding: 3px 5px; }")
                           .arg(palette.textPrimary.name(QColor::HexArgb), palette.control.name(QColor::HexArgb),
                                palette.border.name(QColor::HexArgb)));
    return cap;
}

} // namespace

// Builds the table anew on each call, which is how the texts follow the language in force at that
// time.
QList<KeyboardShortcutsView::Section> KeyboardShortcutsView::sections()
{
    const QString ctrl = QStringLiteral("Ctrl");
    const QString alt = QStringLiteral("Alt");
    const QString shift = QStringLiteral("Shift");
    const QString click = localized("点击");
    // An omitted note becomes nullopt rather than an empty string, and the constructor then adds
    // no note label, so the row has no blank second line.
    auto item = [](QStringList keys, const QString &title, const QString &note = QString()) {
        return Item{std::move(keys), title, note.isEmpty() ? std::nullopt : std::optional<QString>(note)};
    };
    // Order matters: cards stack in table order within their column, giving general, alignment,
    // edit on the left and subtitle list, file list on the right. Keys are typed in by hand except
    // for the locate-cue entry, which asks ShortcutBindings, so changing another shortcut means
    // editing its entry here as well.
    return {
        {SectionID::general,
         localized("通用"),
         {item({ctrl, QStringLiteral("O")}, localized("导入文件")), item({ctrl, QStringLiteral("/")}, localized("打开这张快捷键速查表")),
          item({QStringLiteral("Esc")}, localized("关闭弹窗 / 退出全屏预览")), item({QStringLiteral("Enter")}, localized("弹窗里确认"))}},
        {SectionID::subtitleList,
         localized("字幕列表"),
         {item({ctrl, QStringLiteral("A")}, localized("选中全部字幕行"), localized("光标在编辑框里时让给文本框")),
          item({ctrl, QStringLiteral("C")}, localized("把选中的几行复制成 SRT"), localized("粘贴到任意文本编辑器就是一份能打开的小 SRT")),
          item({ctrl, QStringLiteral("V")}, localized("从剪贴板粘贴字幕")),
          item({ctrl, alt, QStringLiteral("M")}, localized("合并选中的行"), localized("要选中 2 行以上")),
          item({ctrl, shift, QStringLiteral("S")}, localized("拆分选中的那一行"), localized("只选中 1 行时可用")),
          item({QStringLiteral("↑"), QStringLiteral("↓")}, localized("上下移动选中行"),
               localized("沿着当前筛选/排序后看得见的行走；全文看左下角编辑框，或鼠标悬停")),
          item({ctrl, QStringLiteral("F")}, localized("查找替换")), item({ctrl, QStringLiteral("Z")}, localized("撤销")),
          item({ctrl, shift, QStringLiteral("Z")}, localized("重做"))}},
        {SectionID::fileList,
         localized("文件列表（转换）"),
         {item({ctrl, QStringLiteral("A")}, localized("选中全部文件"), localized("只在「转换」Tab；光标在输入框里时让给输入框")),
          item({shift, click}, localized("连续选中一段文件")), item({ctrl, click}, localized("加选 / 取消选中单个文件"))}},
        {SectionID::alignment,
         localized("字幕与视频对位"),
         {item(capsOf(ShortcutBindings::locateCueAtPlayhead()), localized("定位到当前播放位置那一行"), localized("视频 → 字幕")),
          item({ctrl, QStringLiteral("L")}, localized("把播放头跳到选中那条字幕"), localized("字幕 → 视频，要正好选中一条"))}},
        {SectionID::edit,
         localized("剪辑"),
         {item({ctrl, QStringLiteral("B")}, localized("在播放头处分割")),
          item({QStringLiteral("Backspace")}, localized("波纹删除选中的片段"), localized("Delete 键同样可用")),
          item({ctrl, QStringLiteral("Z")}, localized("撤销")), item({ctrl, shift, QStringLiteral("Z")}, localized("重做"))}},
    };
}

// Sections not named here go left, including any SectionID added later.
bool KeyboardShortcutsView::isRightColumn(SectionID id)
{
    return id == SectionID::subtitleList || id == SectionID::fileList;
}

KeyboardShortcutsView::KeyboardShortcutsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("keyboardShortcutsView"));
    setMinimumSize(640, 420);
    const ThemePalette &palette = ThemePalette::current();
    // The local theme palette hides the widget's palette() method, hence the explicit this.
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.panel);
    setPalette(background);
    setAutoFillBackground(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    root->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(label(localized("快捷键"), systemFont(15, QFont::DemiBold), palette.textPrimary, this), 0,
                      Qt::AlignBaseline);
    QLabel *independent =
        label(localized("Ctrl+Z 在字幕和剪辑里各自独立，互不影响"), systemFont(11), palette.textQuaternary, this);
    independent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 1 gives this label the width the title leaves over, so its right-aligned text
    // ends at the sheet's edge.
    header->addWidget(independent, 1, Qt::AlignBaseline);
    root->addLayout(header);
    root->addSpacing(14);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body grow with the viewport instead of staying at its size hint.
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("shortcutsBody"));
    body->setPalette(background);
    body->setAutoFillBackground(true);
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 4);
    columns->setSpacing(16);
    left_ = new QWidget(body);
    right_ = new QWidget(body);
    for (QWidget *column : {left_, right_}) {
        column->setFixedWidth(300);
        auto *stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(14);
        columns->addWidget(column, 0, Qt::AlignTop);
    }
    // Takes up width beyond the two fixed columns, which stay together at the left.
    columns->addStretch(1);

    // Selecting by object name keeps the border and background off the widgets nested inside the
    // box.
    const QString boxStyle = QStringLiteral("QWidget#itemBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                 .arg(palette.field.name(QColor::HexArgb), palette.border.name(QColor::HexArgb));
    for (const Section &section : sections()) {
        QWidget *column = isRightColumn(section.id) ? right_ : left_;
        auto *card = new QWidget(column);
        card->setObjectName(QStringLiteral("shortcutSection"));
        auto *cardStack = new QVBoxLayout(card);
        cardStack->setContentsMargins(0, 0, 0, 0);
        cardStack->setSpacing(7);
        cardStack->addWidget(label(section.title, systemFont(11.5, QFont::Medium), palette.textSecondary, card));
        auto *box = new QWidget(card);
        box->setObjectName(QStringLiteral("itemBox"));
        // Has Qt draw the style sheet's background on this plain container widget.
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(boxStyle);
        auto *items = new QVBoxLayout(box);
        items->setContentsMargins(11, 11, 11, 11);
        items->setSpacing(6);
        for (const Item &item : section.items) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *keys = new QWidget(box);
            keys->setObjectName(QStringLiteral("keyBox"));
            // A fixed key area lines up the titles of all rows. Of the 300 column width, 22 goes
            // to the box margins, 108 to the keys and 10 to spacing, leaving about 160 for text.
            keys->setFixedWidth(108);
            auto *caps = new QHBoxLayout(keys);
            caps->setContentsMargins(0, 0, 0, 0);
            caps->setSpacing(3);
            for (const QString &key : item.keys)
                caps->addWidget(keyCap(key, keys));
            // Packs the caps to the left at their natural width instead of spreading them over the
            // key area.
            caps->addStretch(1);
            row->addWidget(keys, 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel *title = label(item.title, systemFont(12), palette.textPrimary, box);
            // The column cannot widen, so a long title has to wrap to stay readable.
            title->setWordWrap(true);
            texts->addWidget(title);
            if (item.note) {
                QLabel *note = label(*item.note, systemFont(10.5), palette.textQuaternary, box);
                note->setObjectName(QStringLiteral("shortcutNote"));
                note->setWordWrap(true);
                texts->addWidget(note);
            }
            row->addLayout(texts, 1);
            items->addLayout(row);
        }
        cardStack->addWidget(box);
        column->layout()->addWidget(card);
        // The column owns the card through its parent; cards_ just points to it.
        cards_.append({section.id, card});
    }
    // The stretch comes after the last card, so spare height collects below the cards; added
    // before the loop it would push them down. The cast holds because both columns were given a
    // QVBoxLayout above.
    for (QWidget *column : {left_, right_})
        static_cast<QVBoxLayout *>(column->layout())->addStretch(1);
    // QScrollArea needs the body to have its layout before this call, and it owns the body
    // afterwards.
    scroll->setWidget(body);
    root->addWidget(scroll, 1);
}

// Every current SectionID has an entry in sections(), so null comes back just for a value without
// one.
QWidget *KeyboardShortcutsView::card(SectionID id) const
{
    for (const auto &[sectionID, card] : cards_) {
        if (sectionID == id)
            return card;
    }
    return nullptr;
}

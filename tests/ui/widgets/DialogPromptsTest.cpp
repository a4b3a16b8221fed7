/*
 * Drives modal prompts from inside their own event loop. A prompt call blocks until its dialog
 * closes, so each test first schedules an answer with whenModalOpens and then calls the prompt.
 * The answer inspects the dialog, copies what it saw into locals and closes it; the checks on
 * those locals run after the call returns.
 */
#include "ui/widgets/DialogPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the next modal dialog once it is up.
void whenModalOpens(std::function<void(QWidget *)> answer)
{
    // On the heap because it has to outlive this function, which returns before any dialog is up.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before the answer runs, so events processed during the answer cannot fire it
            // again. The timer is still emitting its signal here, hence deleteLater() instead of
            // delete.
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start();
}

// The whole text has to match; null means that no button carries it.
QPushButton *buttonTitled(QWidget *dialog, const QString &title)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == title)
            return button;
    return nullptr;
}

TEST(DialogPrompts, TextInputOffersAFocusedFieldAndReturnsWhatWasTyped)
{
    DialogPrompts prompts;
    QSize fieldSize;
    QString placeholder;
    bool focused = false;
    whenModalOpens([&](QWidget *dialog) {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("textInputField"));
        ASSERT_TRUE(field);
        fieldSize = field->size();
        placeholder = field->placeholderText();
        // hasFocus() needs an active window, which a test run may not get. The dialog's
        // focusWidget() names the child that would have the focus then.
        focused = field->hasFocus() || dialog->focusWidget() == field;
        field->insert(QStringLiteral("我的设置 2"));
        buttonTitled(dialog, QStringLiteral("保存"))->click();
    });
    // Only the typed text comes back, so the suggested name must be a mere placeholder and not
    // text already in the field that insert() would add to.
    EXPECT_EQ(prompts.textInput("存为预设", "给当前这组设置起个名字。", "我的设置", "保存", "取消"),
              QStringLiteral("我的设置 2"));
    EXPECT_EQ(fieldSize, QSize(240, 24));
    EXPECT_EQ(placeholder, QStringLiteral("我的设置"));
    EXPECT_TRUE(focused);

    whenModalOpens([](QWidget *dialog) { buttonTitled(dialog, QStringLiteral("取消"))->click(); });
    // Cancelling gives no value at all, which callers can tell from an empty string.
    EXPECT_EQ(prompts.textInput("存为预设", "x", "我的设置", "保存", "取消"), std::nullopt);
}

TEST(DialogPrompts, ConfirmIsTrueOnlyForTheConfirmingButtonAndShowsPlainText)
{
    DialogPrompts prompts;
    QStringList order;
    // Starts at the wrong value, so the check below also fails when the label is not found.
    Qt::TextFormat informativeFormat = Qt::RichText;
    whenModalOpens([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        ASSERT_TRUE(box);
        for (QAbstractButton *button : box->buttons())
            order << button->text();
        // This is the object name QMessageBox itself gives to the label of its informative text.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            informativeFormat = label->textFormat();
        buttonTitled(dialog, QStringLiteral("仍要导出"))->click();
    });
    EXPECT_TRUE(prompts.confirm("这组参数有画质风险", "<b>a.mp4</b>", "仍要导出", "取消"));
    // Only presence is checked, since QMessageBox arranges its buttons by the platform's
    // convention.
    EXPECT_TRUE(order.contains(QStringLiteral("仍要导出")) && order.contains(QStringLiteral("取消")));
    EXPECT_EQ(informativeFormat, Qt::PlainText);

    whenModalOpens([](QWidget *dialog) { buttonTitled(dialog, QStringLiteral("取消"))->click(); });
    EXPECT_FALSE(prompts.confirm("这组参数有画质风险", "x", "仍要导出", "取消"));
}

TEST(DialogPrompts, ADestructiveConfirmDefaultsToCancelSoReturnKeepsTheWork)
{
    DialogPrompts prompts;
    QString defaultTitle;
    whenModalOpens([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        ASSERT_TRUE(box);
        if (box->defaultButton())
            defaultTitle = box->defaultButton()->text();
        // With no active window the application has no focus widget. The key then goes to the
        // dialog itself, which answers Return by clicking its default button.
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
        QTest::keyClick(focused, Qt::Key_Return);
    });
    EXPECT_FALSE(prompts.confirmDestructive("替换当前字幕？", "当前字幕里的改动会丢失，且无法撤销。", "替换", "取消"));
    EXPECT_EQ(defaultTitle, QStringLiteral("取消"));

    whenModalOpens([](QWidget *dialog) { buttonTitled(dialog, QStringLiteral("替换"))->click(); });
    EXPECT_TRUE(prompts.confirmDestructive("替换当前字幕？", "x", "替换", "取消"));
}

} // namespace

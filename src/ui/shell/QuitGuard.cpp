/*
 * Decides whether a quit may go ahead, asking the user only when something would be lost.
 * mayQuit() collects the loss, hands it to the injected question and remembers a yes. The title
 * and text of the message box are both built from that same loss.
 */
#include "ui/shell/QuitGuard.h"

#include "services/ListText.h"
#include "services/Localization.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/widgets/SheetParts.h"

#include <QMessageBox>
#include <QPushButton>


QuitGuard::QuitGuard(std::function<Loss()> wouldLose, std::function<bool(const Loss &)> ask)
    : wouldLose_(std::move(wouldLose))
    , ask_(std::move(ask))
{
}

bool QuitGuard::mayQuit()
{
    if (agreed_)
        return true;
    if (asking_)
        return false;
    const Loss loss = wouldLose_ ? wouldLose_() : Loss{};
    // With nothing to lose, or no way to ask, quitting goes ahead, but agreed_ stays false, so a
    // later call measures the loss again.
    if (loss.isEmpty() || !ask_)
        return true;
    // A message box runs its own event loop, in which another quit request can arrive here, so the
    // flag must be up before the question opens.
    asking_ = true;
    const bool yes = ask_(loss);
    asking_ = false;
    // A no leaves this false, so the next request asks again.
    agreed_ = yes;
    return yes;
}

QString QuitGuard::questionTitle(const Loss &loss)
{
    if (loss.workRunning)
        return localized("仍有任务在进行，确定要退出吗？");
    return localized("有些内容只在 Klemvo 里，确定要退出吗？");
}

QString QuitGuard::questionMessage(const Loss &loss)
{
    QStringList paragraphs;
    if (loss.workRunning)
        paragraphs << localized("转换或批量字幕还没有完成。退出会停止这些任务，并删除未完成的输出文件。");
    if (!loss.files.isEmpty()) {
        // A long list would push the buttons off the screen: the first few
        // are named, the rest counted.
        constexpr qsizetype named = 3;
        QStringList lines;
        bool subtitles = false;
        bool cut = false;
        // Runs over every file, not just the named ones, because the advice below depends on the
        // kinds of loss in the whole list.
        for (qsizetype i = 0; i < loss.files.size(); ++i) {
            const Loss::File &file = loss.files.at(i);
            subtitles = subtitles || file.loss.subtitles != FileDiscardLoss::Part::nothing;
            cut = cut || file.loss.cut != FileDiscardLoss::Part::nothing;
            if (i < named)
                lines << localizedFormat("「%1$@」：%2$@", {file.name, file.loss.description()});
        }
        // With five files, three are named above and this line counts the other two.
        if (loss.files.size() > named)
            lines << localizedFormat("另外还有 %1$@ 个文件。", {QString::number(loss.files.size() - named)});
        paragraphs << lines.join(QLatin1Char('\n'));
        QString keep = localized("退出后这些都不会保留。");
        if (subtitles)
            keep += localized("要留下字幕，请先用「导出字幕」存成文件。");
        if (cut)
            keep += localized("要留下剪辑，请先在「剪辑」里用「开始处理」导出。");
        paragraphs << keep;
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

bool QuitGuard::askWithMessageBox(QWidget *parent, const Loss &loss)
{
    QMessageBox box(parent);
    preparePlainWarning(box, QStringLiteral("quitWhileWorkingPrompt"), questionTitle(loss), questionMessage(loss));
    QPushButton *quit = box.addButton(localized("退出"), QMessageBox::DestructiveRole);
    QPushButton *keep = box.addButton(localized("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    // Drawn like the application's other questions.
    SheetParts::themeAlert(box);
    // The focus goes with the default, so Space does not quit either.
    keep->setFocus();
    box.exec();
    return box.clickedButton() == quit;
}

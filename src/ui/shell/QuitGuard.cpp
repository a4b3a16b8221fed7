#include "ui/shell/QuitGuard.h"

#include "services/Localization.h"
#include "ui/widgets/DialogPrompts.h"

#include <QMessageBox>
#include <QPushButton>

QuitGuard::QuitGuard(std::function<bool()> workRunning, std::function<bool()> ask)
    : workRunning_(std::move(workRunning))
    , ask_(std::move(ask))
{
}

bool QuitGuard::mayQuit()
{
    if (agreed_)
        return true;
    if (asking_)
        return false;
    if (!workRunning_ || !workRunning_())
        return true;
    if (!ask_)
        return true;
    asking_ = true;
    const bool yes = ask_();
    asking_ = false;
    agreed_ = yes;
    return yes;
}

QString QuitGuard::questionTitle()
{
    return localized("仍有任务在进行，确定要退出吗？");
}

QString QuitGuard::questionMessage()
{
    return localized("转换或批量字幕还没有完成。退出会停止这些任务，并删除未完成的输出文件。");
}

bool QuitGuard::askWithMessageBox(QWidget *parent)
{
    QMessageBox box(parent);
    preparePlainWarning(box, QStringLiteral("quitWhileWorkingPrompt"), questionTitle(), questionMessage());
    QPushButton *quit = box.addButton(localized("退出"), QMessageBox::DestructiveRole);
    QPushButton *keep = box.addButton(localized("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == quit;
}

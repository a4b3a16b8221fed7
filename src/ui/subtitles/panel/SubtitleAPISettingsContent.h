#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SubtitlePanelView;

// What the API settings sheet of the subtitle panel holds: its title, the
// selected provider's credential row (or, for the offline model, what it
// needs here or in the sibling application, with the availability check),
// and a footer with the sign-up link and "保存", which saves and closes.
// The sibling switch is read each time the block is made, never watched.
class SubtitleAPISettingsContent : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleAPISettingsContent(SubtitlePanelView &panel, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitSheet();
    void fitNow();
    void rebuildBlock();
    QWidget *hyMT2Section(const QString &name);
    QWidget *localHyMT2Section();
    QWidget *siblingHyMT2Section();
    void refreshProbe();
    void refreshFooter();

    QPointer<SubtitlePanelView> panel_;
    QVBoxLayout *blockHolder_ = nullptr;
    QWidget *block_ = nullptr;
    QPushButton *signup_ = nullptr;
    QPushButton *probe_ = nullptr;
    QLabel *probeMessage_ = nullptr;
};

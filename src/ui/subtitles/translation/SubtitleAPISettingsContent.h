#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SubtitleAPISettingsHost;

// What the API settings sheet of the subtitle panel holds: its title, the
// selected provider's credential row (or, for the offline model, what it
// needs here or in the sibling application, with the availability check),
// and a footer with the sign-up link and "保存", which saves and closes.
// The sibling switch is read each time the block is made, never watched.
class SubtitleAPISettingsContent : public QWidget {
    Q_OBJECT
public:
    // `hostObject` is `host` as an object: once it is gone the content
    // does nothing more.
    SubtitleAPISettingsContent(SubtitleAPISettingsHost &host, QObject &hostObject, QWidget *parent = nullptr);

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

    SubtitleAPISettingsHost &host_;
    QPointer<QObject> hostAlive_;
    QVBoxLayout *blockHolder_ = nullptr;
    QWidget *block_ = nullptr;
    QPushButton *signup_ = nullptr;
    QPushButton *probe_ = nullptr;
    QLabel *probeMessage_ = nullptr;
};

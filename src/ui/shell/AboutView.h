#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTextEdit;
class QPushButton;

// One open-source component that ships with Klemvo, with the notice and
// (for some) the full licence text among the licence files.
struct OpenSourceLicense {
    QString id;
    QString name;
    QString licenseType;
    QString noticeFileName;                  // "<name>.md" in the licence folder
    std::optional<QString> fullTextFileName; // "<name>.txt" in the licence folder

    // Every component, in the order the about window lists them.
    static QList<OpenSourceLicense> all();
};

// Where the licence files are: a folder set by tests, else
// share/klemvo/licenses beside the program (the build tree), else the
// installed share/klemvo/licenses.
namespace LicenseFiles {

QString directory();
void setDirectoryForTesting(const QString &directory);
// The path of "<baseName>.<extension>" when it exists; empty otherwise.
QString locate(const QString &baseName, const QString &extension);
// The notice read whole as strict UTF-8, or the not-found text when the
// file is missing, unreadable or not valid UTF-8.
QString noticeText(const OpenSourceLicense &license);

} // namespace LicenseFiles

// The sheet over the about window with one component's notice, its
// Markdown rendered (headings, emphasis, links as text), and (when a full
// text ships) a button that opens it.
class LicenseNoticeSheet : public QDialog {
    Q_OBJECT
public:
    using OpenFile = std::function<void(const QUrl &file)>;

    LicenseNoticeSheet(const OpenSourceLicense &license, OpenFile openFile, QWidget *parent = nullptr);

    // The notice file as shipped.
    QString noticeText() const { return noticeSource_; }
    // What the reader sees of it.
    QString shownText() const;
    QPushButton *fullTextButton() const { return fullText_; }
    QPushButton *doneButton() const { return done_; }
    // Opens the full text in the desktop's default application; nothing
    // when the file is missing.
    void openFullText();

private:
    OpenSourceLicense license_;
    OpenFile openFile_;
    QString noticeSource_;
    QTextEdit *notice_ = nullptr;
    QPushButton *fullText_ = nullptr;
    QPushButton *done_ = nullptr;
};

// The about window's content: the program's name and version, and the list
// of open-source components; a click on one opens its notice sheet.
class AboutView : public QWidget {
    Q_OBJECT
public:
    explicit AboutView(LicenseNoticeSheet::OpenFile openFile, QWidget *parent = nullptr);

    // "版本 …" with the short version, or an em dash when there is none.
    static QString versionText();

    const QList<OpenSourceLicense> &licenses() const { return licenses_; }
    QList<QPushButton *> rows() const { return rows_; }
    // The divider under each row; none under the last.
    QList<QWidget *> dividers() const { return dividers_; }
    LicenseNoticeSheet *presentedSheet() const { return sheet_; }

    // Presents the notice sheet of the component at `index`.
    void select(int index);

private:
    LicenseNoticeSheet::OpenFile openFile_;
    QList<OpenSourceLicense> licenses_;
    QList<QPushButton *> rows_;
    QList<QWidget *> dividers_;
    QLabel *version_ = nullptr;
    LicenseNoticeSheet *sheet_ = nullptr;
};

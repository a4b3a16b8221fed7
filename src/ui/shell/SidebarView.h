#pragma once

#include "app/AppState.h"

#include <QHash>
#include <QList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>

class Prompts;
class QLabel;
class QShortcut;
class QVBoxLayout;
class ElidedLabel;

// One file of the sidebar: thumbnail, name (shortened in the middle so the
// extension stays) and summary; the accent background while selected.
class SidebarRow : public QWidget {
    Q_OBJECT
public:
    SidebarRow(const MediaItem &item, bool isSelected, QWidget *parent = nullptr);

    QUuid itemID() const { return id_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

Q_SIGNALS:
    void clicked(Qt::KeyboardModifiers modifiers);
    void contextMenuRequested(const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyColors();

    QUuid id_;
    bool selected_;
    ElidedLabel *name_ = nullptr;
    ElidedLabel *summary_ = nullptr;
};

// The convert workspace's file list, 240 wide: a header counting the files
// and the selection, one row per file that passes the search, and a footer
// with the import hint and the version. Ctrl+A selects every listed file
// while the sidebar is on screen in the main window and no text input has
// the focus.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 240;
    using RevealFunction = std::function<void(const QList<QUrl> &files)>;

    SidebarView(AppState &app, RevealFunction reveal, QWidget *parent = nullptr);

    // "v" and the short version, or "--" when the build has none.
    static QString versionText();

    QString headerText() const;
    QList<SidebarRow *> rows() const;
    SidebarRow *row(const QUuid &id) const { return rowsByID_.value(id); }

    // A click on a row with these modifiers: Shift extends (adding with
    // Ctrl as well), Ctrl toggles, anything else selects only that file.
    void handleRowTap(const QUuid &id, Qt::KeyboardModifiers modifiers);

    // The context menu's two commands, for the row they were opened on.
    // Removing a file whose subtitles or cut hold what no export holds asks
    // first, saying what: a file added again gets documents of its own, so
    // the removed one's would be out of reach.
    void revealItem(const QUuid &id);
    void removeItem(const QUuid &id);
    // The questions; dialogs over this view's window when none is set.
    void setPrompts(std::shared_ptr<Prompts> prompts) { prompts_ = std::move(prompts); }

private:
    void rebuildRows();
    void refreshSelection();
    void refreshHeader();
    void showRowMenu(const QUuid &id, const QPoint &globalPosition);

    AppState &app_;
    RevealFunction reveal_;
    std::shared_ptr<Prompts> prompts_;
    QLabel *header_ = nullptr;
    QVBoxLayout *rowsLayout_ = nullptr;
    QLabel *version_ = nullptr;
    QShortcut *selectAll_ = nullptr;
    QHash<QUuid, SidebarRow *> rowsByID_;
    QList<SidebarRow *> rowOrder_;
};

/*
 * Lists the on-device models, one row each, with buttons to download, cancel or delete and a total
 * of the disk space used. The store holds each model's status; this widget keeps only the rows it
 * built and the last deletion error. Button clicks call into the store or the deleter, and store
 * signals schedule an update through rebuildSoon_. refresh() compares each row's shape with the
 * model's current one, replaces the row through makeRow() if they differ, and otherwise has
 * showProgress() update it in place.
 */
#include "ui/settings/LocalModelsSettingsSection.h"

#include "app/DesktopServices.h"
#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "recognition/LocalModelDeletion.h"
#include "services/Localization.h"
#include "ui/settings/SettingsStyle.h"
#include "services/Prompts.h"
#include "ui/widgets/ModelViewParts.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

QString sizeText(qint64 bytes) { return ModelViewParts::fileSize(bytes); }

QLabel *label(const QString &text, qreal pointSize, const QColor &color) { return ModelViewParts::text(text, pointSize, color); }

QLabel *wrapping(QLabel *label)
{
    label->setWordWrap(true);
    return label;
}

} // namespace

LocalModelsSettingsSection::LocalModelsSettingsSection(LocalModelStore &store, Prompts &prompts,
                                                       std::shared_ptr<DesktopServices> desktop, Deleter deleter,
                                                       QWidget *parent)
    : QWidget(parent)
    , store_(store)
    , prompts_(prompts)
    , desktop_(std::move(desktop))
    , deleter_(std::move(deleter))
{
    // An empty deleter means the real deletion; a caller that passes its own replaces it entirely.
    if (!deleter_)
        deleter_ = [](LocalModelID id) { return deleteLocalModel(id); };
    const ThemePalette &theme = ThemePalette::current();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QLabel *title = label(localized("离线模型"), 13, theme.textPrimary);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addWidget(wrapping(label(
        localized("生成字幕和 Hy-MT2 翻译都在本机离线完成，用到的模型第一次使用时下载。在这里可以提前下载，或删除不用的模型腾出磁盘空间。"),
        11, theme.textQuaternary)));

    list_ = new QFrame;
    list_->setObjectName(QStringLiteral("modelList"));
    // The id selector limits the background and the rounding to the frame itself; a bare rule
    // would pass down to the rows inside.
    list_->setStyleSheet(QStringLiteral("#modelList { background: %1; border-radius: 8px; }").arg(theme.panel.name()));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(10, 0, 10, 0);
    listLayout_->setSpacing(0);
    column->addWidget(list_);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    total_ = label(QString(), 11, theme.textTertiary);
    total_->setObjectName(QStringLiteral("totalOnDisk"));
    footer->addWidget(total_);
    auto *reveal = settingsstyle::smallButton(localized("在文件管理器中显示"));
    reveal->setFlat(true);
    reveal->setCursor(Qt::PointingHandCursor);
    connect(reveal, &QPushButton::clicked, this, &LocalModelsSettingsSection::revealModelsFolder);
    footer->addWidget(reveal);
    footer->addStretch();
    column->addLayout(footer);

    deleteErrorLabel_ = wrapping(label(QString(), 11, theme.danger));
    deleteErrorLabel_->setObjectName(QStringLiteral("deleteError"));
    deleteErrorLabel_->hide();
    column->addWidget(deleteErrorLabel_);

    // The handlers never touch the rows themselves, so a row's button is not destroyed while its
    // own click is still being handled.
    for (auto signal : {&LocalModelStore::revisionChanged, &LocalModelStore::tasksChanged,
                        &LocalModelStore::snapshotsChanged, &LocalModelStore::errorsChanged})
        connect(&store_, signal, this, [this] { rebuildSoon_.schedule(); });
    // Comes last because refresh() uses the list layout, the total and the error label without
    // checking them.
    refresh();
}

// Models may list the same file, so paths already seen are skipped: two models with 100 and 200 MB
// of their own and a common 300 MB file add up to 600 MB, not 900. A file whose size cannot be had
// counts as 0.
qint64 LocalModelsSettingsSection::totalBytesOnDisk()
{
    QSet<QString> counted;
    qint64 total = 0;
    for (const LocalModelID id : LocalModels::allCases()) {
        for (const LocalModelFile &file : LocalModels::files(id)) {
            // Cleaning makes different spellings of one path, such as a//b and a/./b, compare
            // equal. It works on the text only and does not resolve symbolic links.
            const QString path = QDir::cleanPath(LocalModels::filePath(id, file));
            if (counted.contains(path))
                continue;
            counted.insert(path);
            total += LocalModels::fileSize(path).value_or(0);
        }
    }
    return total;
}

// Serves both the download and the retry button, hence the earlier failure is cleared before the
// new attempt.
void LocalModelsSettingsSection::startDownload(LocalModelID id)
{
    store_.clearFailure(id);
    store_.download(id);
}

void LocalModelsSettingsSection::askToDelete(LocalModelID id)
{
    const bool confirmed = prompts_.confirm(localizedFormat("删除「%1$@」？", {LocalModels::displayName(id)}),
                                            localized("删除后再用到时会重新下载。"), localized("删除"), localized("取消"));
    if (confirmed)
        performDelete(id);
}

// Deletes without asking; askToDelete() is the way in that confirms first. An empty result from
// the deleter means success, a text is the refusal that refresh() shows under the list. The error
// is kept here and not in the store, so an update is scheduled explicitly instead of waiting for a
// store signal.
void LocalModelsSettingsSection::performDelete(LocalModelID id)
{
    deleteError_.reset();
    deleteError_ = deleter_(id);
    rebuildSoon_.schedule();
}

void LocalModelsSettingsSection::revealModelsFolder()
{
    const QString root = LocalModels::modelsRootPath();
    // The folder may not exist before the first download, and a file manager needs something to
    // show. Without a desktop service the folder is still created, but nothing opens.
    QDir().mkpath(root);
    if (desktop_)
        desktop_->revealFiles({QUrl::fromLocalFile(root)});
}

// Brings the rows in line with the store while keeping as many widgets as it can. A download going
// from 10 to 20 MB keeps its shape, so only the bar and text move and the cancel button survives
// under the pointer. Going from downloading to downloaded changes the shape, and the row is
// swapped.
void LocalModelsSettingsSection::refresh()
{
    const ThemePalette &theme = ThemePalette::current();
    const QList<LocalModelID> &models = LocalModels::allCases();
    for (const LocalModelID id : models) {
        const RowShape shape = shapeOf(id);
        const auto existing = rows_.find(id);
        if (existing != rows_.end() && existing->second.shape == shape) {
            showProgress(existing->second, id);
            continue;
        }
        Row row = makeRow(id);
        row.shape = shape;
        if (existing != rows_.end()) {
            // replaceWidget() keeps the row's place in the list and hands back the old layout
            // item, which the caller owns. That item does not own its widget, so the widget needs
            // a delete of its own.
            delete listLayout_->replaceWidget(existing->second.widget, row.widget);
            delete existing->second.widget;
        } else {
            // Puts a divider before each row except the first. Rows are replaced but never taken
            // out, so the dividers never need moving.
            if (!rows_.empty()) {
                auto *divider = new QFrame;
                divider->setFixedHeight(1);
                divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme.separator.name()));
                listLayout_->addWidget(divider);
            }
            listLayout_->addWidget(row.widget);
        }
        // Overwrites the entry whose widget pointers may just have been deleted; it also makes
        // rows_ non-empty, which the divider test relies on for the next model.
        rows_[id] = row;
        // makeRow() leaves the bar at 0 and its text empty, so a new row gets its figures at once.
        showProgress(row, id);
    }
    total_->setText(localizedFormat("共占用 %1$@", {sizeText(totalBytesOnDisk())}));
    deleteErrorLabel_->setText(deleteError_.value_or(QString()));
    deleteErrorLabel_->setVisible(deleteError_.has_value());
}

// Holds the status kind and, for a failure, its text, since a new message needs a new label. Byte
// counts are left out on purpose: with them every progress step would rebuild the row.
LocalModelsSettingsSection::RowShape LocalModelsSettingsSection::shapeOf(LocalModelID id) const
{
    const LocalModelStore::Status status = store_.status(id);
    RowShape shape;
    shape.kind = int(status.kind);
    if (status.kind == LocalModelStore::Status::Kind::failed)
        shape.message = status.message.text();
    return shape;
}

void LocalModelsSettingsSection::showProgress(const Row &row, LocalModelID id)
{
    // Only a downloading row has these two widgets; for the others there is nothing to update.
    if (!row.bar || !row.progressText)
        return;
    const ThemePalette &theme = ThemePalette::current();
    const LocalDownloadProgress::Snapshot snapshot = store_.status(id).snapshot;
    // A total still unknown or zero gives an empty bar instead of a division by zero; 50 of 200
    // bytes gives 0.25.
    ModelViewParts::setFraction(row.bar, snapshot.totalBytes < 1 ? 0.0
                                                                 : double(snapshot.doneBytes) / double(snapshot.totalBytes));
    // A notice takes the place of the byte counts, while the bar keeps showing the fraction.
    if (snapshot.notice)
        ModelViewParts::setText(row.progressText, snapshot.notice->text(), theme.warning);
    else
        ModelViewParts::setText(row.progressText,
                                localizedFormat("%1$@ / %2$@", {sizeText(snapshot.doneBytes), sizeText(snapshot.totalBytes)}),
                                theme.textTertiary);
}

// Builds a row for the status at this moment but neither inserts it nor sets its shape; refresh()
// does both. The bar and progress text are filled in only for a downloading model, which is what
// showProgress() tests for.
LocalModelsSettingsSection::Row LocalModelsSettingsSection::makeRow(LocalModelID id)
{
    const ThemePalette &theme = ThemePalette::current();
    const LocalModelStore::Status status = store_.status(id);
    using Kind = LocalModelStore::Status::Kind;

    Row built;
    auto *row = new QWidget;
    built.widget = row;
    row->setObjectName(LocalModels::rawValue(id));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(4);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel *name = label(LocalModels::displayName(id), 12, theme.textPrimary);
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::Medium);
    name->setFont(nameFont);
    names->addWidget(wrapping(name));
    const std::optional<LocalizedMessage> reason = LocalModels::unavailableReason(id);
    QLabel *subtitle = nullptr;
    // The subtitle has one line of meaning, so the order matters: a reason the model is
    // unavailable comes before the note about an update, and the plain summary is last.
    if (reason)
        subtitle = label(reason->text(), 10.5, theme.warning);
    else if (LocalModels::needsRedownloadAfterUpdate(id) && status.kind == Kind::notDownloaded)
        subtitle = label(localized("模型已更新，需要重新下载；下载完成后旧文件会自动删除"), 10.5, theme.warning);
    else
        subtitle = label(LocalModels::summary(id), 10.5, theme.textTertiary);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    names->addWidget(wrapping(subtitle));
    header->addLayout(names, 1);

    if (status.kind == Kind::downloading) {
        auto *cancel = settingsstyle::smallButton(localized("取消"));
        cancel->setObjectName(QStringLiteral("cancelDownload"));
        connect(cancel, &QPushButton::clicked, this, [this, id] { store_.cancel(id); });
        header->addWidget(cancel);
    } else {
        // This is the catalogue's full size for the model, shown whether or not it has been
        // downloaded.
        QLabel *size = label(sizeText(LocalModels::totalBytes(id)), 11, theme.textTertiary);
        header->addWidget(size);
        if (status.kind == Kind::downloaded) {
            header->addWidget(ModelViewParts::symbol(QStringLiteral("checkmark.circle.fill"), theme.success, 12));
            auto *remove = settingsstyle::smallButton(localized("删除"));
            remove->setObjectName(QStringLiteral("deleteModel"));
            connect(remove, &QPushButton::clicked, this, [this, id] { askToDelete(id); });
            header->addWidget(remove);
        } else {
            // A failure's text asks for 「重试」, so the button says so.
            auto *download =
                settingsstyle::smallButton(status.kind == Kind::failed ? localized("重试") : localized("下载"));
            download->setObjectName(QStringLiteral("downloadModel"));
            // The subtitle already gives the reason for a disabled button. Deleting a downloaded
            // model does not depend on that reason.
            download->setEnabled(!reason);
            connect(download, &QPushButton::clicked, this, [this, id] { startDownload(id); });
            header->addWidget(download);
        }
    }
    column->addLayout(header);

    if (status.kind == Kind::downloading) {
        built.bar = ModelViewParts::progressBar(0, theme);
        built.bar->setObjectName(QStringLiteral("downloadProgress"));
        column->addWidget(built.bar);
        built.progressText = label(QString(), 10.5, theme.textTertiary);
        built.progressText->setObjectName(QStringLiteral("downloadProgressText"));
        column->addWidget(built.progressText);
    } else if (status.kind == Kind::failed) {
        QLabel *failure = wrapping(label(status.message.text(), 10.5, theme.danger));
        failure->setObjectName(QStringLiteral("failure"));
        column->addWidget(failure);
    }
    return built;
}

#include "app/ExternalFileHandoff.h"

#include "services/Localization.h"
#include "transcode/engine/TranscodeEngine.h"

#include <QDir>
#include <QFileInfo>

QString ExternalFileHandoff::requestName(AppState::ExternalRequest request)
{
    switch (request) {
    case AppState::ExternalRequest::compress:
        return QStringLiteral("compress");
    case AppState::ExternalRequest::remux:
        return QStringLiteral("remux");
    case AppState::ExternalRequest::open:
        break;
    }
    return QStringLiteral("open");
}

LocalizedMessage ExternalFileHandoff::notice(const QList<QUrl> &accepted)
{
    const LocalizedMessage first = verbatimMessage(QFileInfo(accepted.value(0).toLocalFile()).fileName());
    if (accepted.size() == 1)
        return localizedMessageFormat("「%1$@」已加入「转换」的文件列表。批量字幕只收拖到这里或在这里选择的视频。", {first});
    return localizedMessageFormat(
        "「%1$@」等 %2$@ 个文件已加入「转换」的文件列表。批量字幕只收拖到这里或在这里选择的视频。",
        {first, verbatimMessage(QString::number(accepted.size()))});
}

ExternalFileIntake::Partition ExternalFileHandoff::handle(AppState &app, const QList<QUrl> &urls,
                                                          AppState::ExternalRequest request) const
{
    auto write = [this](KlemvoLogger::Level level, const QString &message) {
        if (log)
            log(level, message);
        else
            KlemvoLogger::externalEntry().log(level, message);
    };

    const ExternalFileIntake::Partition partition =
        ExternalFileIntake::partitionExternalFiles(urls, app.engine().readableExtensions());

    if (partition.accepted.isEmpty()) {
        if (const auto message = ExternalFileIntake::rejectionSummary(partition.accepted, partition.rejected))
            app.showAlert(localized("Klemvo 无法处理选中的文件"), *message);
    } else {
        for (const QUrl &url : partition.accepted) {
            const bool readable = QFileInfo(url.toLocalFile()).isReadable();
            write(KlemvoLogger::Level::note, QStringLiteral("external accept ") + url.fileName()
                                                 + QStringLiteral(" readable=") + (readable ? QStringLiteral("1") : QStringLiteral("0"))
                                                 + QStringLiteral(" request=") + requestName(request));
        }
        app.importURLs(partition.accepted);

        // Files already in the list are found too, so handing one over again
        // selects it instead of adding a second copy.
        QList<QUuid> ids;
        for (const QUrl &url : partition.accepted) {
            for (const MediaItem &item : app.items()) {
                if (item.url.isLocalFile() && QUrl::fromLocalFile(QDir::cleanPath(item.url.toLocalFile())) == url) {
                    ids.append(item.id);
                    break;
                }
            }
        }
        // The cut and subtitle workspaces show one file: the import opened
        // the first there and named where the others went.
        const bool showsOneFile = request == AppState::ExternalRequest::open
                                  && (app.mode() == AppState::Mode::edit || app.mode() == AppState::Mode::subtitles);
        if (showsOneFile && ids.size() > 1)
            ids = {ids.first()};
        if (!ids.isEmpty()) {
            app.setSelectedIDs(QSet<QUuid>(ids.cbegin(), ids.cend()));
            app.setSelectedID(ids.first());
            app.playback().load(app.selectedItem());
        }

        if (request == AppState::ExternalRequest::open) {
            app.setPendingExternalRequest(std::nullopt);
            // The batch tab lists only the videos it was given: the files
            // went to the convert workspace's list, and the user is told so.
            if (app.mode() == AppState::Mode::batchSubtitles)
                app.setHandoverNotice(notice(partition.accepted));
        } else {
            // Set after the import: adding files may have cleared it.
            app.setPendingExternalRequest(request);
            app.setMode(AppState::Mode::convert);
        }
    }

    if (bringToFront)
        bringToFront();
    return partition;
}

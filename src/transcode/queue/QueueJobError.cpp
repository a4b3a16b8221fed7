/*
 * Turns whatever ended a job into one plain QueueJobError, so the queue handles a single shape of
 * failure. An engine failure arrives as a value through fromFailure. Anything thrown goes through
 * fromException, which sends some types on to fromFailure and gives the others their own text and
 * debug form.
 */
#include "transcode/queue/QueueJobError.h"

#include "media/DecodingError.h"
#include "media/MediaCompatibility.h"
#include "media/MediaFrameworkError.h"
#include "services/ProcessRunner.h"
#include "transcode/export/CompositionBuildError.h"
#include "transcode/burn/SubtitleBurnError.h"

#include <QUnhandledException>

QueueJobError QueueJobError::fromFailure(const TranscodeFailure &failure)
{
    return {failure.description(), failure.debugDescription()};
}

// Rethrows the held exception and lets the first matching handler choose the texts. The pointer
// must not be null, because rethrowing a null one is undefined.
QueueJobError QueueJobError::fromException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TranscodeError &e) {
        return fromFailure(TranscodeFailure::transcode(e));
    } catch (const MediaCompatibility::CompatibilityError &e) {
        return {e.description(),
                QStringLiteral("CompatibilityError.unsupported(videoCodec: %1)")
                    .arg(e.videoCodec().value_or(QStringLiteral("nil")))};
    } catch (const CompositionBuildError &e) {
        return {e.description(),
                e.kind() == CompositionBuildError::Kind::emptyResult ? QStringLiteral("CompositionBuildError.emptyResult")
                                                                     : QStringLiteral("CompositionBuildError.sourceUnreadable")};
    } catch (const SubtitleBurnError &e) {
        return {e.description(), QStringLiteral("SubtitleBurnError.noVideoTrack")};
    } catch (const MediaFrameworkError &e) {
        return {e.description(), QStringLiteral("MediaFrameworkError(\"%1\")").arg(e.detail())};
    } catch (const DecodingError &e) {
        return {verbatimMessage(e.reason()), QStringLiteral("DecodingError(\"%1\")").arg(e.reason())};
    } catch (const ProcessLaunchError &e) {
        return fromFailure(TranscodeFailure::launch(verbatimMessage(QString::fromUtf8(e.what()))));
    } catch (const QUnhandledException &e) {
        // QtConcurrent wraps exceptions that are not QExceptions.
        if (e.exception())
            return fromException(e.exception());
        return {localizedMessage("未知错误"), QStringLiteral("QUnhandledException")};
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        // The type name is that of the object thrown, in the compiler's own spelling, so it
        // belongs in the debug text only.
        return {verbatimMessage(text), QStringLiteral("%1(\"%2\")").arg(QString::fromLatin1(typeid(e).name()), text)};
    } catch (...) {
        return {localizedMessage("未知错误"), QStringLiteral("unknown exception")};
    }
}

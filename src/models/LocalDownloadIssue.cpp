/*
 * Describes why a model download failed, in words for the user and in short codes for logs, and
 * sorts raw failures into those descriptions. A DownloadError records what happened at the HTTP,
 * network or file level, and classifyDownloadError maps it to a LocalDownloadIssue plus a flag
 * that separates passing trouble from lasting trouble. Both types carry a kind and a few payload
 * fields, and the kind decides which of them mean something. The factories fill in just the fields
 * their kind uses, so values are best built through them.
 */
#include "models/LocalDownloadIssue.h"

#include "services/Localization.h"
#include "services/LocalizedMessage.h"
#include "services/SystemInformation.h"

#include <cerrno>
#include <cstring>

LocalDownloadIssue LocalDownloadIssue::rateLimited(std::optional<double> retryAfter)
{
    LocalDownloadIssue issue = of(Kind::rateLimited);
    issue.retryAfter = retryAfter;
    return issue;
}

LocalDownloadIssue LocalDownloadIssue::serverUnavailable(int status)
{
    LocalDownloadIssue issue = of(Kind::serverUnavailable);
    issue.status = status;
    return issue;
}

LocalDownloadIssue LocalDownloadIssue::requestRejected(int status)
{
    LocalDownloadIssue issue = of(Kind::requestRejected);
    issue.status = status;
    return issue;
}

// Zero for needed means that the amount is not known; userMessage then leaves the figures out.
LocalDownloadIssue LocalDownloadIssue::diskFull(qint64 needed, qint64 available)
{
    LocalDownloadIssue issue = of(Kind::diskFull);
    issue.needed = needed;
    issue.available = available;
    return issue;
}

LocalDownloadIssue LocalDownloadIssue::sizeMismatch(const QString &file)
{
    LocalDownloadIssue issue = of(Kind::sizeMismatch);
    issue.file = file;
    return issue;
}

// Compares only the payload that belongs to the kind, so leftover values in other fields do not
// count: two network issues are equal whatever their status. A new kind with a payload needs its
// own case, or the default will call two different issues equal.
bool LocalDownloadIssue::operator==(const LocalDownloadIssue &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::rateLimited:
        // Comparing has_value first makes the dereference of the other side valid: past that test,
        // both are set or both are empty.
        return retryAfter.has_value() == other.retryAfter.has_value() && (!retryAfter || *retryAfter == *other.retryAfter);
    case Kind::serverUnavailable:
    case Kind::requestRejected:
        return status == other.status;
    case Kind::diskFull:
        return needed == other.needed && available == other.available;
    case Kind::sizeMismatch:
        return file == other.file;
    default:
        return true;
    }
}

// Kinds without a return of their own end at the general text on the last line, so the result is
// not empty for an unknown issue.
LocalizedMessage LocalDownloadIssue::userMessage() const
{
    using SystemInformation::ByteCountStyle;
    switch (kind) {
    case Kind::rateLimited:
        return localizedMessage("下载请求过于频繁，服务器暂时拒绝了请求。请稍等几分钟再点「重试」。");
    case Kind::serverUnavailable:
        return localizedMessageFormat("两个下载源都暂时不可用（HTTP %1$@）。请稍后再点「重试」。",
                                      {verbatimMessage(QString::number(status))});
    // Status 0 marks an address that failed before an HTTP answer came, as classifyDownloadError
    // reports a bad URL, so there is no number to show.
    case Kind::requestRejected:
        if (status > 0)
            return localizedMessageFormat("下载地址被服务器拒绝（HTTP %1$@），两个下载源都试过了。请稍后重试；一直不行请联系我们。",
                                          {verbatimMessage(QString::number(status))});
        return localizedMessage("下载地址无效，两个下载源都试过了。请稍后重试；一直不行请联系我们。");
    case Kind::diskFull:
        // A full disk reported by errno arrives here with both amounts at zero and gets the text
        // without figures.
        if (needed > 0)
            return localizedMessageFormat("磁盘空间不足：还需要约 %1$@，当前只剩 %2$@。请清理磁盘后重试。",
                                          {verbatimMessage(SystemInformation::byteCountText(needed, ByteCountStyle::file)),
                                           verbatimMessage(SystemInformation::byteCountText(available, ByteCountStyle::file))});
        return localizedMessage("磁盘空间不足，无法保存模型文件。请清理磁盘后重试。");
    case Kind::sizeMismatch:
        return localizedMessage("下载到的文件大小不对（可能是网络被劫持或下载源异常），已删除。请点「重试」。");
    case Kind::network:
        return localizedMessage("网络连接不稳定，多次重试后仍未成功。请检查网络后点「重试」，已下好的文件不会重下。");
    case Kind::notConnected:
        return localizedMessage("连不上网络：两个下载源都无法连接。请确认这台电脑已联网后点「重试」，已下好的文件不会重下。");
    // Both kinds read the same to the user but differ in their log codes and in the flag
    // classifyDownloadError gives them.
    case Kind::resumeRangeExpired:
    case Kind::rangeUnsupported:
        return localizedMessage("下载服务器不支持从中断处继续。请点「重试」，这个文件会从头下载。");
    case Kind::needsNetworkAuth:
        return localizedMessage("当前网络需要先登录认证（例如酒店或公共 Wi-Fi）。请在浏览器里完成认证后再点「重试」。");
    case Kind::noWritePermission:
        return localizedMessage("没有写入权限，无法保存模型文件。");
    case Kind::writeFailed:
        return localizedMessage("模型文件写入磁盘失败，请检查磁盘状态后重试。");
    case Kind::incomplete:
        return localizedMessage("下载不完整，请点「重试」，已下好的文件不会重下。");
    case Kind::unknown:
        break;
    }
    return localizedMessage("下载没能完成，请点「重试」。");
}

// These codes are fixed and not translated, so log lines read the same in each interface language.
// A status of 503 gives http503, and a rejected address without an HTTP status gives rejected0.
QString LocalDownloadIssue::logCode() const
{
    switch (kind) {
    case Kind::rateLimited:
        return QStringLiteral("http429");
    case Kind::serverUnavailable:
        return QStringLiteral("http") + QString::number(status);
    case Kind::requestRejected:
        return QStringLiteral("rejected") + QString::number(status);
    case Kind::diskFull:
        return QStringLiteral("disk-full");
    case Kind::sizeMismatch:
        return QStringLiteral("size-mismatch");
    case Kind::network:
        return QStringLiteral("network");
    case Kind::notConnected:
        return QStringLiteral("offline");
    case Kind::resumeRangeExpired:
        return QStringLiteral("http416-resume");
    case Kind::rangeUnsupported:
        return QStringLiteral("http416");
    case Kind::needsNetworkAuth:
        return QStringLiteral("http511");
    case Kind::noWritePermission:
        return QStringLiteral("disk-noperm");
    case Kind::writeFailed:
        return QStringLiteral("disk-write");
    case Kind::incomplete:
        return QStringLiteral("incomplete");
    case Kind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

DownloadError DownloadError::http(int status, std::optional<double> retryAfter)
{
    DownloadError error;
    error.kind = Kind::httpStatus;
    error.httpStatus = status;
    error.retryAfter = retryAfter;
    return error;
}

DownloadError DownloadError::model(const LocalModelDownloadError &modelError)
{
    DownloadError error;
    error.kind = Kind::modelError;
    error.modelError = modelError;
    return error;
}

DownloadError DownloadError::model(const LocalDownloadIssue &issue) { return model(LocalModelDownloadError{issue, {}}); }

// errorNumber is an errno value: userMessage turns it into the system's own words and
// classifyDownloadError chooses by it. The detail is kept in the error but used by neither.
DownloadError DownloadError::fileSystem(int errorNumber, const QString &detail)
{
    DownloadError error;
    error.kind = Kind::fileSystem;
    error.errorNumber = errorNumber;
    error.detail = detail;
    return error;
}

DownloadError DownloadError::networkFailure(NetworkFailure failure, const QString &detail)
{
    DownloadError error;
    error.kind = Kind::network;
    error.network = failure;
    error.detail = detail;
    return error;
}

DownloadError DownloadError::cancellation()
{
    DownloadError error;
    error.kind = Kind::cancelled;
    return error;
}

// Plain text goes into detail and is later shown word for word; the overload below fills
// detailMessage instead, which can still follow the interface language.
DownloadError DownloadError::withMessage(const QString &message)
{
    DownloadError error;
    error.kind = Kind::other;
    error.detail = message;
    return error;
}

DownloadError DownloadError::withMessage(const LocalizedMessage &message)
{
    DownloadError error;
    error.kind = Kind::other;
    error.detailMessage = message;
    return error;
}

// Errors that carry their own wording use it. The others, such as HTTP and network failures,
// borrow the text of the issue they are classified as. Passing false for resumed does not alter
// the wording, since both outcomes of a 416 share one text.
LocalizedMessage DownloadError::userMessage() const
{
    switch (kind) {
    case Kind::modelError:
        return modelError.issue.userMessage();
    case Kind::fileSystem:
        // Names the system's reason directly, which is more exact than the text of the classified
        // issue.
        return localizedMessageFormat("无法写入模型文件夹：%1$@",
                                      {verbatimMessage(QString::fromLocal8Bit(std::strerror(errorNumber)))});
    case Kind::cancelled:
        return localizedMessage("下载已取消");
    case Kind::other:
        // The translatable message wins over plain detail. With both empty, the switch is left and
        // the general text for an unknown issue is used.
        if (!detailMessage.isEmpty())
            return detailMessage;
        if (!detail.isEmpty())
            return verbatimMessage(detail);
        break;
    default:
        break;
    }
    return classifyDownloadError(*this, false).first.userMessage();
}

// Returns the issue and a flag. The flag is true for trouble that may pass, such as timeouts, lost
// connections and most 5xx answers, and false where the same request would meet the same obstacle,
// such as missing permission or a full disk. For HTTP the order of the tests matters: single codes
// come before the 4xx and 5xx ranges that contain them.
std::pair<LocalDownloadIssue, bool> classifyDownloadError(const DownloadError &error, bool resumed)
{
    using Kind = LocalDownloadIssue::Kind;
    switch (error.kind) {
    case DownloadError::Kind::httpStatus: {
        const int status = error.httpStatus;
        // Request Timeout and Too Early are about the moment, not the address. The 4xx range below
        // would turn them into a lasting rejection.
        if (status == 408 || status == 425)
            return {LocalDownloadIssue::of(Kind::network), true};
        // After a resume, the range may simply no longer fit the file, so the flag is true;
        // without one, the server refuses ranges as such and it is false.
        if (status == 416)
            return resumed ? std::pair{LocalDownloadIssue::of(Kind::resumeRangeExpired), true}
                           : std::pair{LocalDownloadIssue::of(Kind::rangeUnsupported), false};
        // A wait of up to 30 keeps the flag true, as does a missing one: 30 gives true, 31 gives
        // false.
        if (status == 429)
            return {LocalDownloadIssue::rateLimited(error.retryAfter), !error.retryAfter || *error.retryAfter <= 30.0};
        // Not Implemented and HTTP Version Not Supported are 5xx codes that do not pass with time,
        // so they must be caught before the range.
        if (status == 501 || status == 505)
            return {LocalDownloadIssue::requestRejected(status), false};
        if (status == 511)
            return {LocalDownloadIssue::of(Kind::needsNetworkAuth), false};
        if (status >= 500 && status <= 599)
            return {LocalDownloadIssue::serverUnavailable(status), true};
        if (status >= 400 && status <= 499)
            return {LocalDownloadIssue::requestRejected(status), false};
        // Reached by codes outside 400 to 599, such as an unexpected 302.
        return {LocalDownloadIssue::of(Kind::unknown), true};
    }
    case DownloadError::Kind::modelError:
        // Already an issue, so it passes through unchanged, with the flag false even for kinds
        // that get true elsewhere.
        return {error.modelError.issue, false};
    case DownloadError::Kind::fileSystem:
        switch (error.errorNumber) {
        case EPERM:
        case EACCES:
        case EROFS:
            return {LocalDownloadIssue::of(Kind::noWritePermission), false};
        // An exhausted quota counts as a full disk. errno tells no amounts, hence the zeros.
        case ENOSPC:
        case EDQUOT:
            return {LocalDownloadIssue::diskFull(0, 0), false};
        // What the file layer reports as a failed write, a bad name or an
        // existing item (a link where the partial file belongs).
        case EIO:
        case EFBIG:
        case ENAMETOOLONG:
        case EEXIST:
        case ELOOP:
        case EISDIR:
            return {LocalDownloadIssue::of(Kind::writeFailed), false};
        default:
            return {LocalDownloadIssue::of(Kind::unknown), true};
        }
    case DownloadError::Kind::network:
        switch (error.network) {
        // Cancelling ends as unknown with a false flag, the same as the cancelled kind below, so a
        // stop that was asked for is not taken for passing trouble.
        case NetworkFailure::cancelled:
            return {LocalDownloadIssue::of(Kind::unknown), false};
        case NetworkFailure::badURL:
        case NetworkFailure::unsupportedURL:
        case NetworkFailure::userAuthenticationRequired:
        case NetworkFailure::insecureConnection:
            // No HTTP answer exists here, so status 0 selects the text about an invalid address.
            return {LocalDownloadIssue::requestRejected(0), false};
        // Kept apart from the other network failures only for its text and log code; the flag is
        // the same.
        case NetworkFailure::notConnected:
            return {LocalDownloadIssue::of(Kind::notConnected), true};
        default:
            return {LocalDownloadIssue::of(Kind::network), true};
        }
    case DownloadError::Kind::cancelled:
        return {LocalDownloadIssue::of(Kind::unknown), false};
    case DownloadError::Kind::other:
        break;
    }
    return {LocalDownloadIssue::of(Kind::unknown), true};
}

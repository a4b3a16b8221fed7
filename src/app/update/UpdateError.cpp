/*
 * Turns an update failure into one localized sentence for the user, adding `detail` only for the
 * kinds whose text has a placeholder.
 */
#include "app/update/UpdateError.h"

#include "services/Localization.h"

QString UpdateError::message() const
{
    switch (kind) {
    case Kind::insecureAddress:
        return localizedFormat("更新源地址不是合法的 HTTPS 地址：%1$@", {detail});
    case Kind::invalidPublicKey:
        return localized("这个版本内置的更新公钥无效，无法校验更新信息。");
    case Kind::network:
        return localizedFormat("检查更新失败：%1$@", {detail});
    case Kind::invalidFeed:
        return localized("更新信息无法识别，可能是更新源出了问题，请稍后再试。");
    case Kind::badSignature:
        return localized("更新信息的签名校验没有通过，已拒绝。请稍后再试，或到官网下载最新版本。");
    }
    // Reached only when `kind` holds a value outside the enumerators.
    return localizedFormat("检查更新失败：%1$@", {detail});
}

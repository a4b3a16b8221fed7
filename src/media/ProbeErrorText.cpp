#include "media/ProbeErrorText.h"

#include "media/DecodingError.h"
#include "media/MediaFrameworkError.h"
#include "services/Localization.h"
#include "media/TranscodeError.h"

QString probeErrorDescription(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MediaFrameworkError &e) {
        return e.errorDescription();
    } catch (const TranscodeError &e) {
        return e.errorDescription();
    } catch (const DecodingError &e) {
        return e.reason();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return localized("未知错误");
}

/*
 * Turns whatever a failed probe threw into text for the user, by rethrowing it and letting the
 * first matching handler choose the wording.
 */
#include "media/ProbeErrorText.h"

#include "media/DecodingError.h"
#include "media/MediaFrameworkError.h"
#include "media/TranscodeError.h"

LocalizedMessage probeErrorMessage(const std::exception_ptr &error)
{
    try {
        // The pointer must not be null: rethrowing a null one is undefined behaviour.
        std::rethrow_exception(error);
    } catch (const MediaFrameworkError &e) {
        return e.description();
    } catch (const TranscodeError &e) {
        return e.description();
    } catch (const DecodingError &e) {
        return verbatimMessage(e.reason());
    } catch (const std::exception &e) {
        return verbatimMessage(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return localizedMessage("未知错误");
}

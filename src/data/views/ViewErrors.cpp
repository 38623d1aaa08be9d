/*
 * Hands the exception in flight to the running TApplication, or rethrows it when the application
 * is of another type.
 */
#include "ViewErrors.h"

#include "TApplication.h"

namespace maaref {

void reportCurrentError() {
    auto* application = qobject_cast<TApplication*>(QCoreApplication::instance());
    if (!application)
        throw;
    application->handleCurrentException();
}

}  // namespace maaref

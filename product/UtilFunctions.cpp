/*
 * Completes the address in steps, scheme first and query parameters second, then tests the result
 * for the site marker before ShellOpen gets it. The address is a by-value copy, so the caller's
 * string stays unchanged.
 */
#include "product/UtilFunctions.h"

#include "platform/desktop/Shell.h"
#include "product/ProductConstants.h"

// Qt::CaseInsensitive compares by Unicode case folding, the same in every locale.
void OpenUrl(QString address, bool addProduct)
{
    if (address.isEmpty())
        return;

    if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        address.prepend(QLatin1String("http://"));

    if (!address.contains(QLatin1String("s=1"), Qt::CaseInsensitive)) {
        // An existing query is continued: "a?x=2" gains "&ver=", while "a" gains "?ver=".
        address += address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
        address += QLatin1String("ver=") + QLatin1String(ProgramVersion);
        if (addProduct)
            address += QLatin1String("&p=Palvern");
    }

    if (address.contains(QLatin1String(SiteMarker), Qt::CaseInsensitive))
        ShellOpen(address);
}

#pragma once

#include <QString>

// Completes an address of the product's site and has the desktop open it in the user's browser.
// An address without a scheme gets "http://" (one beginning with "http://" or "https://", in
// any case, keeps its own); unless it already holds "s=1" (in any case), it gets the query
// parameter "ver=" with the program's version and, when addProduct is set, "p=Palvern". The
// completed address is opened only when it contains the site marker (ignoring case). An empty
// address, one without the marker, and whatever the desktop answers go unreported.
void OpenUrl(QString address, bool addProduct);

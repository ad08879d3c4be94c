// SPDX-License-Identifier: MIT
// The toolkit's side of the user's language: the catalogues of Qt's own words
// and of the program's, loaded for the user's locale while the toolkit runs.
#pragma once

void LoadCatalogues(); // for the default locale (the user's, unless set otherwise)
void UnloadCatalogues();

// SPDX-License-Identifier: MIT
// Catalogues for the user's language: Qt's own (the fields' context menu) from
// where Qt's translations are installed, and the program's, built into it.
#include "language.h"

#include "toolkit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator> QtCatalogue;
std::unique_ptr<QTranslator> ProgramCatalogue;

// A catalogue for the first of the user's languages that has one; none (and
// the words stay English) when no language has one.
std::unique_ptr<QTranslator> Catalogue(const QString& name, const QString& folder)
{
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(QLocale(), name, QStringLiteral("_"), folder)
        || !QCoreApplication::installTranslator(catalogue.get()))
        return nullptr;
    return catalogue;
}

} // namespace

void LoadCatalogues()
{
    UnloadCatalogues();
    QtCatalogue = Catalogue(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    ProgramCatalogue = Catalogue(QStringLiteral("dotwright"), QStringLiteral(":/i18n"));
}

void UnloadCatalogues()
{
    QtCatalogue.reset(); // a translator removes itself when it is destroyed
    ProgramCatalogue.reset();
}

std::string Translate(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text).toStdString();
}

#include "desktop/LibraryFields.h"

#include <QSettings>

namespace Desktop {

namespace {

const QString kText = QStringLiteral("LibraryFields/template");
const QString kOnExport = QStringLiteral("LibraryFields/onExport");
const QString kUsed = QStringLiteral("LibraryFields/used");

}  // namespace

LibraryFields LoadLibraryFields() {
    const QSettings settings(QStringLiteral("Brevora"), QStringLiteral("Brevora"));
    LibraryFields fields;
    fields.text = settings.value(kText).toString();
    fields.onExport = settings.value(kOnExport, false).toBool();
    fields.used = settings.value(kUsed, 0).toULongLong();
    return fields;
}

bool SaveLibraryFields(const LibraryFields& fields) {
    QSettings settings(QStringLiteral("Brevora"), QStringLiteral("Brevora"));
    settings.setValue(kText, fields.text);
    settings.setValue(kOnExport, fields.onExport);
    settings.setValue(kUsed, fields.used);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace Desktop

#include "program/CatalogueList.h"

#include "catalogue/TargetList.h"
#include "desktop/Seams.h"
#include "files/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace App {

namespace {

QString KeyOf(const Catalogue::Target& target) {
    return QStringLiteral("catalogue/") + QString::fromStdString(target.name);
}

}  // namespace

QString CatalogueListPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Brevora/targets.ini");
}

std::vector<Catalogue::Target> LoadCatalogues(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in)
        return Catalogue::DefaultTargets();  // no list yet: the shipped one
    std::vector<Catalogue::Target> targets =
        Catalogue::ReadTargetList(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    for (Catalogue::Target& target : targets) {
        if (target.user.empty())
            continue;
        if (const std::optional<QString> password = Desktop::Current().keyring->Read(KeyOf(target)))
            target.password = password->toStdString();
    }
    return targets;
}

bool SaveCatalogues(const QString& path, const std::vector<Catalogue::Target>& targets,
                    const std::vector<Catalogue::Target>& before) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    Decode::ReplaceExportBytes(QFile::encodeName(path).toStdString(), Catalogue::WriteTargetList(targets));
    Desktop::Keyring& keyring = *Desktop::Current().keyring;
    bool kept = true;
    std::set<std::string> withPassword;
    for (const Catalogue::Target& target : targets) {
        if (target.password.empty())
            continue;
        withPassword.insert(target.name);
        kept = keyring.Store(KeyOf(target), QString::fromStdString(target.password)) && kept;
    }
    for (const Catalogue::Target& old : before) {
        if (!old.password.empty() && !withPassword.contains(old.name))
            keyring.Forget(KeyOf(old));
    }
    return kept;
}

}  // namespace App
